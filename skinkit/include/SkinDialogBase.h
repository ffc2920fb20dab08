#pragma once
// What every skinned box of the kit shares: a blank template built in memory (the programs carry
// no dialog resource for it) or a template of the program's, the borrowed skin module, the
// background painted once into a memory DC that the skinned controls copy their backgrounds from,
// the look of the close and answer buttons, and the rounded frame.
//
// Ownership: the skin module is borrowed and must outlive the box; the background image, its
// memory DC and bitmap are the box's. UI thread only.
#include "QxMfc.h"

#include <vector>

#include "ImageEx.h"
#include "SkinButton.h"

class CSkinDialogBase : public CDialog
{
public:
    INT_PTR DoModal() override;

protected:
    CSkinDialogBase(HMODULE hSkin, DWORD dwStyle, CWnd* pParent);
    // From the program's template nIDTemplate instead of a blank one in memory.
    CSkinDialogBase(UINT nIDTemplate, HMODULE hSkin, CWnd* pParent);
    ~CSkinDialogBase() override;

    // Loads the named skin picture as the background; answers whether it was found.
    bool LoadBackground(LPCTSTR pszName);
    // Fills the memory DC with crFill and stretches the background picture over m_size.
    void PaintBackground(COLORREF crFill);
    // Resizes the window to m_size with rounded corners of nCorner pixels and centres it on its
    // owner.
    void ApplySize(int nCorner);
    // Centres the box over its owner; a box without one over the program's main window (or the
    // screen when that is hidden).
    void CenterOnOwner();

    // The caption's close button with the skin's "close_*" pictures; bNormalWhenDisabled: a
    // disabled button keeps the normal picture instead of showing none.
    void CreateCloseButton(CSkinButton& button, UINT nID, int x, int y, bool bNormalWhenDisabled);
    // An answer button with the skin's "HotKey_Btn_*" pictures and caption colours; pFont null
    // gives the button its own default font.
    void CreateAnswerButton(CSkinButton& button, UINT nID, LPCTSTR pszCaption, int x, int y, bool bVisible,
                            CFont* pFont, bool bNormalWhenDisabled);

    // A press in the top nBand pixels drags the box by its caption; false for a press below.
    bool DragByBand(CPoint point, int nBand);
    // A frame of one-pixel pen, no fill, from (0, 0) to m_size with rounded corners.
    void DrawFrame(CDC* pDC, COLORREF crFrame, int nCorner, int nPenStyle = PS_SOLID) const;
    // Runs paint(pMem) on an off-screen copy of the background, then shows it.
    template <typename PaintFn> void PaintOffScreen(CDC* pScreen, PaintFn paint)
    {
        CDC mem;
        mem.CreateCompatibleDC(pScreen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(pScreen, m_size.cx, m_size.cy);
        CBitmap* pOldBitmap = mem.SelectObject(&bitmap);
        mem.BitBlt(0, 0, m_size.cx, m_size.cy, &m_bkDC, 0, 0, SRCCOPY);
        paint(&mem);
        pScreen->BitBlt(0, 0, m_size.cx, m_size.cy, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(pOldBitmap);
    }
    // Frees the background's DC and bitmap before the window goes.
    void ReleaseBackground();

    HMODULE m_hSkin;  // borrowed
    CImageEx m_imgBk;
    CDC m_bkDC;
    CBitmap m_bkBitmap;
    CSize m_size;

private:
    std::vector<BYTE> m_template;
    CBitmap* m_pOldBk;
};
