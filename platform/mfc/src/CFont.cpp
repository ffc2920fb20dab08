/*
 * Creates GDI fonts and hands each new handle to AttachCreated, which makes this object its owner.
 * The point-size functions convert tenths of a point to logical units and then use
 * CreateFontIndirect like the rest.
 */
#include "CFont.h"
#include "CDC.h"
#include <stdlib.h>

CFont::CFont() {}

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return AttachCreated(::CreateFontIndirectW(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return AttachCreated(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                       cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                       nPitchAndFamily, lpszFacename));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT logFont = {};
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Holds tenths of a point for now, such as 120 for 12 points; CreatePointFontIndirect converts
    // it.
    logFont.lfHeight = nPointSize;
    if (lpszFaceName != NULL)
        lstrcpynW(logFont.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    HDC hDC = pDC != NULL ? pDC->GetSafeHdc() : ::GetDC(NULL);
    // Tenths of a point to device pixels, then to the DC's logical units (a mapping mode other
    // than MM_TEXT scales them); a negative height asks for the character height, not the cell's.
    POINT pt[2] = {{0, 0}, {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lpLogFont->lfHeight, 720)}};
    ::DPtoLP(hDC, pt, 2);
    // Only the screen DC obtained here is released; a DC passed in remains the caller's.
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    LOGFONT logFont = *lpLogFont;
    // Subtracting the converted origin removes any viewport or window offset, and abs handles
    // modes where y grows upwards. At 96 dpi in MM_TEXT, 120 gives 96 * 120 / 720 = 16, so the
    // height is -16.
    logFont.lfHeight = -abs(pt[1].y - pt[0].y);
    return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }
