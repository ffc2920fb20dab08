/*
 * Owns a common-controls image list and enters it in the thread's handle map, so that a handle
 * coming back from a control leads to the object holding it. The Create overloads end in Attach(),
 * which records the handle in both the object and the map. Detach() undoes both, and the
 * destructor goes through it by way of DeleteImageList().
 */
#include "CImageList.h"
#include "AfxModuleState.h"
#include "CBitmap.h"
#include "CDC.h"
#include "ThreadHandleMaps.h"

CImageList::CImageList() : m_hImageList(NULL) {}

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCEW(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // The bitmap is cut into images cx pixels wide: 64 pixels with a cx of 16 give four.
    // LR_CREATEDIBSECTION keeps the bitmap's own colour format instead of converting it to the
    // display's.
    return Attach(ImageList_LoadImageW(AfxGetResourceHandle(), lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP,
                                       LR_CREATEDIBSECTION));
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (hImageList == NULL)
        return NULL;
    // The map belongs to the calling thread, so an object attached on another thread is not found
    // here. A temporary wrapper may be dropped by DeleteTempMap(), so the pointer should not be
    // stored.
    return ThreadHandleMaps::Current().m_imageLists.FromHandle(hImageList, MakeTempWrapper<CImageList, HIMAGELIST, &CImageList::m_hImageList>);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return hImageList != NULL ? ThreadHandleMaps::Current().m_imageLists.LookupPermanent(hImageList) : NULL;
}

void PASCAL CImageList::DeleteTempMap() { ThreadHandleMaps::Current().m_imageLists.DeleteTemp(); }

// Takes ownership of the handle. FALSE for a non-NULL handle means that it has already been
// destroyed, so the caller must not use it again; a NULL from a failed creation just passes
// through as FALSE.
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == NULL)
        return FALSE;
    if (m_hImageList != NULL)
    {
        // A second Create on one object is a caller's error; the new list must not leak.
        ImageList_Destroy(hImageList);
        return FALSE;
    }
    m_hImageList = hImageList;
    ThreadHandleMaps::Current().m_imageLists.SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    // A map entry left behind would lead a later list that gets the same handle value to this
    // object.
    if (hImageList != NULL)
        ThreadHandleMaps::Current().m_imageLists.RemoveHandle(hImageList);
    m_hImageList = NULL;
    return hImageList;
}

BOOL CImageList::DeleteImageList()
{
    // Detaching first empties the object, so a second call finds NULL and returns FALSE without
    // destroying anything twice.
    HIMAGELIST hImageList = Detach();
    return hImageList != NULL && ImageList_Destroy(hImageList);
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
BOOL CImageList::GetIconSize(int* pcx, int* pcy) const { return ImageList_GetIconSize(m_hImageList, pcx, pcy); }

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(),
                         pbmMask != NULL ? (HBITMAP)pbmMask->GetSafeHandle() : NULL);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    // No mask bitmap is needed: pixels equal to crMask become the transparent ones.
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

int CImageList::Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(),
                             pbmMask != NULL ? (HBITMAP)pbmMask->GetSafeHandle() : NULL);
}

// An nImage of -1 appends the icon, so the result is the index of the image written.
int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }

BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

// The icon is a new one made from the image, and the caller has to free it with DestroyIcon().
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
