// A GDI font. Name the face: a font without one is mapped by the system to whatever it finds
// for the character set, which differs from machine to machine.
#pragma once
#include "CGdiObject.h"

class CDC;

class QXMFC_API CFont : public CGdiObject
{
public:
    CFont();

    static CFont* PASCAL FromHandle(HFONT hFont);
    operator HFONT() const { return (HFONT)m_hObject; }

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
    // nPointSize in tenths of a point, converted to the logical units of pDC (the screen when
    // NULL); the character set is the default one.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    // As CreatePointFont, with lfHeight of the LOGFONT in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);

    int GetLogFont(LOGFONT* pLogFont) const;
};
