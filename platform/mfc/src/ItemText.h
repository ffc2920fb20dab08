// Reads the text of one item of a list-like control (combo box, list box) whose length and text
// come from two messages; an index with no item gives an empty text and -1.
#pragma once
#include "CString.h"

inline int ReadItemText(HWND hWnd, UINT nLengthMessage, UINT nTextMessage, int nIndex, CString& rString)
{
    int nLength = (int)::SendMessageW(hWnd, nLengthMessage, (WPARAM)nIndex, 0);
    if (nLength < 0)
    {
        rString.Empty();
        return nLength;
    }
    nLength = (int)::SendMessageW(hWnd, nTextMessage, (WPARAM)nIndex, (LPARAM)rString.GetBuffer(nLength + 1));
    rString.ReleaseBuffer(nLength < 0 ? 0 : nLength);
    return nLength;
}
