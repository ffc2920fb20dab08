#pragma once
// How the kit's controls look transparent: the parent paints its skin once into a memory DC and
// lends it to its controls; a control copies the part of it under its own window into a bitmap of
// its own, once, and starts every paint from that copy.
//
// Owns the copy (DC and bitmap); borrows nothing after Take returns.
#include "QxMfc.h"

class CParentBkCopy
{
public:
    CParentBkCopy();
    ~CParentBkCopy();

    // Copies what pParentBk holds under pCtrl's window rectangle (in the parent's client
    // coordinates), replacing an earlier copy.
    void Take(CWnd* pCtrl, CDC* pParentBk);
    bool HasCopy() const { return m_dc.GetSafeHdc() != NULL; }
    // Draws the copy at (0, 0) of pDC; nothing without a copy.
    void PaintOnto(CDC* pDC);
    void Release();

private:
    CParentBkCopy(const CParentBkCopy&) = delete;
    CParentBkCopy& operator=(const CParentBkCopy&) = delete;

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    CSize m_size;
};
