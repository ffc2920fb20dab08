#pragma once
// Asking for a folder with the Windows folder browser.
#include <QxMfc.h>
#include <shtypes.h>
#include "LumarelExport.h"

// Results of GetFolderFromDlg.
enum UIFolderResult
{
    UIFOLDER_NULL_BUFFER = -1,
    UIFOLDER_CHOSEN = 0,
    UIFOLDER_NO_PATH = 1,        // the chosen item has no file-system path
    UIFOLDER_CANCELLED = 2,
    UIFOLDER_BUFFER_TOO_SMALL = 3,
};

// Shows the folder browser (titled with text 266) over the owner and copies the chosen folder's
// path with its terminator into the buffer of bufferBytes bytes. Callers pass 260 characters
// (520 bytes) and treat any result but 0 as no folder chosen.
LUMAREL_API int GetFolderFromDlg(HWND owner, wchar_t* buffer, UINT bufferBytes);

// The last step of GetFolderFromDlg: copies the path when (length + 1) x 2 bytes fit the buffer
// (0), leaves the buffer unchanged when they do not (3); an empty or null path gives 1, a null
// buffer -1.
LUMAREL_API int StoreFolderPath(const wchar_t* path, wchar_t* buffer, UINT bufferBytes);

// The steps after the browser: the chosen item's file-system path, of any length, stored as
// StoreFolderPath stores it. A path that the shell cut at the old MAX_PATH limit is never stored:
// 3 when the whole one cannot fit the buffer, else 1. A null item gives 1, a null buffer -1.
LUMAREL_API int StoreFolderOfItem(PCIDLIST_ABSOLUTE item, wchar_t* buffer, UINT bufferBytes);
