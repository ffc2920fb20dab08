/*
 * Removes the first entry equal to a window handle, if present.
 */
#include "HWNDList.h"

void CHWNDList::Remove(HWND hWnd)
{
    for (INT_PTR i = 0; i < GetCount(); ++i) {
        if (GetAt(i) == hWnd) {
            RemoveAt(i);
            return;
        }
    }
}
