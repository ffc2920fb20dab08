#pragma once
// The base of the window-less controls that make up a skinned window. A tree of them lives inside
// one real window; the window's CUIManager owns the root, routes mouse events to the control under
// the cursor (DoEvent), paints the tree into its memory DC (OnDraw) and passes the events that
// controls raise to the window's notify sink.
//
// Ownership: a control is owned by the container whose list holds it (the root by the manager);
// a control that was never added is deleted with DeleteObj. Looks borrow pictures from the
// resource manager's cache. UI thread only.
//
// The virtual operations keep their order; derived classes append theirs after them.
#include <QxMfc.h>
#include "LumarelExport.h"
#include "ControlState.h"
#include "UIEvent.h"
#include "UILayout.h"

class CUIManager;

class LUMAREL_API CUIControl
{
public:
    CUIControl();
    virtual ~CUIControl();

    virtual void Init();
    virtual void SetAttribute(const wchar_t* pszName, const wchar_t* pszValue);
    virtual void* GetInterface(const wchar_t* pszName);
    virtual void OnDraw(CDC* pDC);
    virtual void PaintBkColor(CDC* pDC);
    virtual void PaintBkImage(CDC* pDC);
    virtual void PaintForeImage(CDC* pDC);
    virtual void PaintText(CDC* pDC);
    virtual void PaintBorder(CDC* pDC);
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible);
    virtual bool IsEnable() const;
    virtual void SetEnable(bool bEnable);
    virtual bool IsMouseEnable() const;
    virtual void EnableMouse(bool bEnable);
    virtual bool IsKeyboardEnable() const;
    virtual void EnableKeybord(bool bEnable);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual CUIControl* GetFocus() const;
    virtual void OnLoseFocus();
    virtual void Invalidate();
    virtual void InvalidateRect(const CRect& rc);
    virtual void SetRect(const CRect& rc);
    virtual CRect GetRect() const;
    virtual void OnSize(int cx, int cy);
    virtual void SetText(const wchar_t* pszText);
    virtual CString GetText() const;
    virtual void SetFont(const LOGFONTW* pLogFont);
    virtual CFont* GetFont();
    virtual void SetToolTip(const wchar_t* pszToolTip);
    virtual CString GetToolTip() const;
    virtual void SetUIManager(CUIManager* pManager);
    virtual void DoEvent(tagUIEvent& event);
    virtual CUIControl* FindControlByPoint(CPoint pt);
    virtual CUIControl* FindControlById(int nID);
    virtual void OnMouseStateChanged();

    static CUIControl* CreateObj();
    static void DeleteObj(CUIControl* pControl);

    UINT GetTag() const { return m_nTag; }
    void SetTag(UINT nTag) { m_nTag = nTag; }
    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* pData) { m_pUserData = pData; }
    void SetTextAlign(UINT nFormat) { m_nTextAlign = nFormat; }
    UINT GetTextAlign() const { return m_nTextAlign; }
    void SetTextPadding(const CRect& rcPadding) { m_rcTextPadding = rcPadding; }
    void SetLayout(UINT nStyle, float m1, float m2, float m3, float m4);
    const CUILayout& GetLayout() const { return m_layout; }
    bool IsNeedRepaint() const { return m_bNeedRepaint; }
    void NeedRepaint(bool bAlsoParent);
    bool IsEnableRoundRect() const { return m_bRoundRect; }
    void EnableRoundRect(bool bEnable) { m_bRoundRect = bEnable; }
    void SetTabStop(bool bTabStop) { m_bTabStop = bTabStop; }
    bool GetTabStop() const { return m_bTabStop; }
    void SetID(int nID) { m_nID = nID; }
    int GetID() const { return m_nID; }
    CUIControl* GetParent() const { return m_pParent; }
    void SetParent(CUIControl* pParent) { m_pParent = pParent; }
    CUIManager* GetUIManager() const { return m_pManager; }
    bool IsInitialized() const { return m_bInitialized; }
    UINT GetMouseStateBits() const { return m_nMouseState; }

    // The look in force and the four looks it is taken from.
    ControlAttribute& GetAttribute() { return m_attribute; }
    ControlState& GetState() { return m_state; }

protected:
    // The flag a CLifeGuard watches while a handler calls out to code that may delete this.
    bool*& DeathFlag() { return m_pDeathFlag; }

    // Hands the event to the notify sink of the window (nothing without a manager).
    int RaiseNotify(tagUIEvent& event);
    int RaiseNotify(UINT nType, UINT_PTR wParam, LONG_PTR lParam);
    // Changes the mouse-state bits; true when they changed (then the look is recomputed and the
    // control, its parent and the manager are marked and the control invalidated).
    void MarkChanged();
    void PaintTextIn(CDC* pDC, const CString& strText, CRect rc, UINT nFormat);
    CRect PaddedRect() const;
    // The mouse rules of labels: hover on enter, press on button down, and a click (event 12)
    // on button up over the control.
    void TrackMouseLikeLabel(tagUIEvent& event);
    // The label rules for one event; false when the click's receiver deleted this control.
    bool HandleMouse(tagUIEvent& event);
    // Recomputes the look; marks and invalidates when the bits differ from nBefore.
    bool ApplyMouseState(UINT nBefore);
    void PaintImage(CDC* pDC, Gdiplus::Image* pImage, const CRect& rcSource, bool bStretch);
    void PaintOutline(CDC* pDC, const POINT* pPoints, int nCount);

    CUIControl* m_pParent;
    CUIManager* m_pManager;
    CRect m_rect;
    int m_nID;
    CString m_strText;
    UINT m_nTextAlign;
    CRect m_rcTextPadding;
    CString m_strToolTip;
    CFont m_font;
    bool m_bVisible;
    bool m_bEnabled;
    bool m_bMouseEnabled;
    bool m_bKeyboardEnabled;
    bool m_bFocused;
    void* m_pUserData;
    UINT m_nTag;
    bool m_bNeedRepaint;
    bool m_bRoundRect;
    bool m_bInitialized;
    UINT m_nMouseState;
    bool m_bTabStop;
    ControlAttribute m_attribute;
    CUILayout m_layout;
    ControlState m_state;

private:
    CUIControl(const CUIControl&) = delete;
    CUIControl& operator=(const CUIControl&) = delete;

    bool* m_pDeathFlag;
};
