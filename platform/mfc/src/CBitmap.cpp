/*
 * Wraps the GDI calls that load or create bitmaps. Each new handle goes through AttachCreated,
 * whose result tells the caller whether it worked; the remaining methods work on the handle held
 * in m_hObject.
 */
#include "CBitmap.h"
#include "AfxModuleState.h"
#include "CDC.h"

CBitmap::CBitmap() {}

// The cast checks nothing, so the handle must be that of a bitmap.
CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    // Looks in the current module state's resources, so the state set by AFX_MAINTAIN_STATE2
    // decides which module supplies the bitmap.
    return AttachCreated(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

// A null instance selects the bitmaps predefined by Windows.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return AttachCreated(::LoadBitmapW(NULL, MAKEINTRESOURCEW(nIDBitmap))); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return AttachCreated(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return AttachCreated(::CreateBitmapIndirect(lpBitmap)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    // A null pDC gives FALSE before any GDI call.
    return pDC != NULL && AttachCreated(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)dwCount, lpBits);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
}
