#pragma once
// The kit's skinned slider: a static control that draws a channel (the track, split at the
// thumb into its active and plain parts) and a thumb from skin images over a copy of its
// parent's background, and posts WM_BITMAPSLIDER_NOTIFY to its parent when the user moves it.
// Without a thumb it is the control panel's firmware progress bar and ignores the mouse.
//
// The owner sets range, position (SetPos), margins, the vertical, enabled and muted flags and the
// parent's background DC directly, and loads the muted channel itself into m_imgMuteChannel.
// In the compact build a vertical slider has its maximum at the top.
//
// Ownership: the images and the background copy are the slider's; the parent's background DC is
// borrowed. UI thread only.
#include "QxMfc.h"

#include "ImageEx.h"
#include "ParentBkCopy.h"
#include "SliderGeometry.h"

class CBitmapSlider : public CStatic
{
public:
    CBitmapSlider();
    ~CBitmapSlider() override;

    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
#ifdef QX47_COMPACT
    bool LoadChannelImages(HMODULE hSkin, LPCTSTR pszChannel, LPCTSTR pszActive, LPCTSTR pszDisabled);
    bool LoadThumbImages(HMODULE hSkin);
#else
    bool LoadSliderImages(HMODULE hSkin);
#endif

    // The mapping and track limits of the current size, range and margins.
    CSliderGeometry Geometry() const;
    int PosToPixel(int nPos) const { return Geometry().PosToPixel(nPos); }
    int PixelToPos(int nPixel) const { return Geometry().PixelToPos(nPixel); }

    int m_nMax;
    int m_nMin;
    int m_nPos;
    int m_nLineSize;
    int m_nMarginLeft;
    int m_nMarginRight;
    int m_nMarginTop;
    int m_nMarginBottom;
    BOOL m_bVertical;
    BOOL m_bEnable;
    BOOL m_bMuted;
    BOOL m_bHandCursor;
    BOOL m_bUseParentBk;
    CDC* m_pParentBkDC;   // borrowed
    CImageEx m_imgMuteChannel;

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // A load into a released slot; shows szFailure and answers false when it fails.
    static bool LoadOrTell(CImageEx& image, HMODULE hSkin, LPCTSTR pszName, LPCTSTR pszFailure);
    bool LoadChannel(HMODULE hSkin, LPCTSTR pszChannel);
    void TakeChannelSize();
    bool TakesMouse() const { return m_bEnable && m_bThumbLoaded; }
    int Along(CPoint point) const { return m_bVertical ? point.y : point.x; }
    void DragTo(CPoint point);
    void Step(int nDelta);
    void Notify(LPARAM lParam);
    void DrawChannel(CDC* pDC, int nPixel);
    void DrawThumb(CDC* pDC, int nPixel);

    CRect m_rcClient;
    int m_nWidth;
    int m_nHeight;
    int m_nThumbWidth;
    int m_nThumbHeight;
    BOOL m_bDragging;
    BOOL m_bFocused;
    int m_nDragOffset;
    BOOL m_bImageMode;
    CImageEx m_imgChannel;
    CImageEx m_imgActiveChannel;
    CImageEx m_imgDisabledChannel;
    CImageEx m_imgThumb;
    CImageEx m_imgThumbDragging;
    CImageEx m_imgThumbDisabled;
    BOOL m_bChannelLoaded;
    BOOL m_bThumbLoaded;
    BOOL m_bHasActiveChannel;
    BOOL m_bHasDraggingThumb;
    BOOL m_bHasDisabledChannel;
    BOOL m_bHasDisabledThumb;
    BOOL m_bBkNeeded;
    CParentBkCopy m_bk;
};
