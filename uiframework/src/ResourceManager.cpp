#include "ResourceManager.h"
#include <ProgramPath.h>
#include <PathChecks.h>
#include "SkinPainter.h"
#include "WindowMap.h"

#include <string.h>

#ifdef QX47_COMPACT
#include <shlobj.h>
#include "WebMgr.h"
#endif

CResourceManager* CResourceManager::_Instance = NULL;
ULONG_PTR CResourceManager::gdiplusToken = 0;

namespace {

const int kDefaultFontHeight = 15;

#ifdef QX47_COMPACT
// The compact build's web engine keeps its storage in the user's local application data, or
// beside the program when that folder is unknown.
void StartWebEngine()
{
    wchar_t szFolder[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szFolder)) || !szFolder[0])
        CResourceManager::GetCurrentDir(szFolder, MAX_PATH);
    CString storage(szFolder);
    storage += L"\\WkeWebStorage";
    CWebMgr::WebInit(storage);
}
#endif

// The cache key: trimmed of white space at both ends and upper-cased.
CString MakeKey(const wchar_t* pszName)
{
    CString key(pszName ? pszName : L"");
    key.Trim();
    key.MakeUpper();
    return key;
}

// A key the cache can hold whole (a longer one would be cut and could share an entry with
// another name).
bool IsUsableKey(const CString& key)
{
    return !key.IsEmpty() && key.GetLength() < MAX_PATH;
}

// The resource a key names in the skin library: the part after the last backslash, whose
// extension is the resource type (the whole part when it has no dot).
struct ResourceName
{
    CString name;
    CString type;
};

ResourceName ResourceNameOf(const CString& key)
{
    ResourceName res;
    res.name = key.Mid(key.ReverseFind(L'\\') + 1);
    int dot = res.name.ReverseFind(L'.');
    res.type = dot < 0 ? res.name : res.name.Mid(dot + 1);
    return res;
}

// A GDI+ object that could not be made (or decoded) is dropped: callers only test for null.
template <class T>
T* KeepIfDecoded(T* pObject)
{
    if (pObject && pObject->GetLastStatus() == Gdiplus::Ok)
        return pObject;
    delete pObject;
    return NULL;
}

// A GDI+ image or bitmap decoded from the stream, which this call releases (GDI+ keeps its own
// reference while it needs the stream).
template <class T>
T* DecodeStream(IStream* pStream)
{
    if (!pStream)
        return NULL;
    T* pDecoded = KeepIfDecoded(T::FromStream(pStream));
    pStream->Release();
    return pDecoded;
}

// The GDI bitmap of a GDI+ bitmap (see-through parts on white), which this call deletes.
HBITMAP ToGdiBitmap(Gdiplus::Bitmap* pBitmap)
{
    HBITMAP hBitmap = NULL;
    if (pBitmap && pBitmap->GetHBITMAP(Gdiplus::Color(0xFFFFFFFF), &hBitmap) != Gdiplus::Ok)
        hBitmap = NULL;
    delete pBitmap;
    return hBitmap;
}

// The first cache entry whose image (or bitmap) is the object; -1 for none or a null object.
template <class T>
INT_PTR IndexHolding(const CArray<tagImageCache>& cache, T* tagImageCache::*member, const T* pObject)
{
    for (INT_PTR i = 0; pObject && i < cache.GetCount(); ++i)
        if (cache[i].*member == pObject)
            return i;
    return -1;
}

} // namespace

CResourceManager::CResourceManager()
    : m_hMainWnd(NULL), m_hInstance(NULL), m_hMainSmallIcon(NULL), m_pLanguage(NULL),
      m_lfDefault(), m_hSkinResDll(NULL), m_szSkinImageFile(), m_bSkinFromFile(FALSE), m_clrAverage(0),
      m_hOldSkinBitmap(NULL), m_skinSize(), m_nFadeWidth(CSkinPainter::kFadeWidth), m_bkInfo(), m_hOldBkBitmap(NULL),
      m_hBkDib(NULL), m_hOldScrollBitmap(NULL), m_nScreenWidth(::GetSystemMetrics(SM_CXSCREEN)),
      m_nScreenHeight(::GetSystemMetrics(SM_CYSCREEN))
{
    m_bkInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_bkInfo.bmiHeader.biPlanes = 1;
    m_bkInfo.bmiHeader.biBitCount = 24;
    m_bkInfo.bmiHeader.biCompression = BI_RGB;
    m_lfDefault.lfHeight = kDefaultFontHeight;
    lstrcpynW(m_lfDefault.lfFaceName, L"Arial", LF_FACESIZE);
}

CResourceManager::~CResourceManager()
{
    ReleaseSkinMemDC();
    ReleaseMainDlgBkDC();
    ReleaseScrollMemDC();
    for (INT_PTR i = 0; i < m_arrImageCache.GetCount(); ++i) {
        delete m_arrImageCache[i].pImage;
        delete m_arrImageCache[i].pBitmap;   // deletes its GDI object
    }
    m_arrImageCache.RemoveAll();
    if (m_hSkinResDll)
        ::FreeLibrary(m_hSkinResDll);
}

CResourceManager* CResourceManager::CreateInstance()
{
    if (_Instance)
        return _Instance;
    Gdiplus::GdiplusStartupInput input;   // version 1, with GDI+'s own background thread
    if (!gdiplusToken)
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, NULL);
    _Instance = new CResourceManager;
#ifdef QX47_COMPACT
    StartWebEngine();
#endif
    return _Instance;
}

CResourceManager* CResourceManager::GetInstance()
{
    return _Instance;
}

void CResourceManager::DeleteInstance()
{
#ifdef QX47_COMPACT
    // The web engine started with the instance and stops after it, while GDI+ still runs.
    const bool bEngineRunning = _Instance != NULL;
#endif
    delete _Instance;
    _Instance = NULL;
#ifdef QX47_COMPACT
    if (bEngineRunning)
        CWebMgr::WebShutdown();
#endif
    if (gdiplusToken)
        Gdiplus::GdiplusShutdown(gdiplusToken);
    gdiplusToken = 0;
}

void CResourceManager::SetHINSTANCE(HINSTANCE hInstance)
{
    m_hInstance = hInstance;
}

HINSTANCE CResourceManager::GetHINSTANCE() const
{
    return m_hInstance;
}

BOOL CResourceManager::SetResourceDLLFileName(const wchar_t* pszPath)
{
    if (!pszPath)
        return FALSE;
    HINSTANCE hLoaded = ::LoadLibraryW(pszPath);
    if (!hLoaded)
        return FALSE;
    if (m_hSkinResDll)
        ::FreeLibrary(m_hSkinResDll);
    m_hSkinResDll = hLoaded;
    return TRUE;
}

void CResourceManager::SetLanguageSupporter(ILanguageSupport* pSupporter)
{
    m_pLanguage = pSupporter;
}

const wchar_t* CResourceManager::GetLanguageString(int nID) const
{
    return m_pLanguage ? m_pLanguage->GetString(nID) : NULL;
}

void CResourceManager::SetDefaultLogFont(const LOGFONTW& lf)
{
    m_lfDefault = lf;
}

LOGFONTW* CResourceManager::GetDefaultLogFont()
{
    return &m_lfDefault;
}

void CResourceManager::SetMainHWND(HWND hWnd)
{
    if (!m_hMainWnd)
        m_hMainWnd = hWnd;
}

HWND CResourceManager::GetMainHWND()
{
    return _Instance ? _Instance->m_hMainWnd : NULL;
}

void CResourceManager::SetMainWndSmallIcon(HICON hIcon)
{
    m_hMainSmallIcon = hIcon;
}

HICON CResourceManager::GetMainWndSmallIcon() const
{
    return m_hMainSmallIcon;
}

INT_PTR CResourceManager::FindEntry(const CString& strKey) const
{
    for (INT_PTR i = 0; i < m_arrImageCache.GetCount(); ++i)
        if (strKey == m_arrImageCache[i].szKey)
            return i;
    return -1;
}

// The entry of that key that holds something: entries holding nothing are dropped on the way.
// Returns -1 when the key has none.
INT_PTR CResourceManager::FindLiveEntry(const CString& strKey)
{
    INT_PTR i;
    while ((i = FindEntry(strKey)) >= 0 && !m_arrImageCache[i].pImage && !m_arrImageCache[i].pBitmap)
        m_arrImageCache.RemoveAt(i);
    return i;
}

// The entry a newly loaded object goes to: the one found, or a new one at the end.
tagImageCache& CResourceManager::EntryToFill(INT_PTR nIndex, const CString& strKey)
{
    if (nIndex < 0) {
        tagImageCache added = {};
        lstrcpynW(added.szKey, strKey, MAX_PATH);
        nIndex = m_arrImageCache.Add(added);
    }
    return m_arrImageCache[nIndex];
}

void CResourceManager::DropEntryIfEmpty(INT_PTR nIndex)
{
    if (!m_arrImageCache[nIndex].pImage && !m_arrImageCache[nIndex].pBitmap)
        m_arrImageCache.RemoveAt(nIndex);
}

// The first steps of both lookups: the key, the file check and the cache entry.
CResourceManager::Lookup CResourceManager::BeginLookup(const wchar_t* pszName, BOOL bFromFile)
{
    Lookup lookup;
    lookup.key = MakeKey(pszName);
    if (!IsUsableKey(lookup.key))
        return lookup;
    lookup.name = pszName;
    lookup.name.Trim();
    if (bFromFile && !FileExists(lookup.name))
        return lookup;
    lookup.usable = true;
    lookup.entry = FindLiveEntry(lookup.key);
    return lookup;
}

Gdiplus::Image* CResourceManager::GetImage(const wchar_t* pszName, BOOL bFromFile)
{
    Lookup lookup = BeginLookup(pszName, bFromFile);
    if (!lookup.usable)
        return NULL;
    if (lookup.entry >= 0 && m_arrImageCache[lookup.entry].pImage)
        return m_arrImageCache[lookup.entry].pImage;
    Gdiplus::Image* pImage = LoadImageFor(lookup.key, lookup.name, bFromFile);
    if (pImage)
        EntryToFill(lookup.entry, lookup.key).pImage = pImage;
    return pImage;
}

CBitmap* CResourceManager::GetBitmap(const wchar_t* pszName, BOOL bFromFile)
{
    Lookup lookup = BeginLookup(pszName, bFromFile);
    if (!lookup.usable)
        return NULL;
    if (lookup.entry >= 0 && m_arrImageCache[lookup.entry].pBitmap)
        return m_arrImageCache[lookup.entry].pBitmap;
    HBITMAP hBitmap = LoadBitmapFor(lookup.key, lookup.name, bFromFile);
    if (!hBitmap)
        return NULL;
    CBitmap* pBitmap = new CBitmap;
    pBitmap->Attach(hBitmap);
    EntryToFill(lookup.entry, lookup.key).pBitmap = pBitmap;
    return pBitmap;
}

Gdiplus::Image* CResourceManager::LoadImageFor(const CString& strKey, const CString& strName, BOOL bFromFile)
{
    if (bFromFile)
        return KeepIfDecoded(new Gdiplus::Image(strName, TRUE));   // with colour correction
    ResourceName res = ResourceNameOf(strKey);
    if (res.type == L"BMP") {
        if (!m_hSkinResDll)
            return NULL;
        return KeepIfDecoded(Gdiplus::Bitmap::FromResource(m_hSkinResDll, res.name));
    }
    return LoadImageFromResource(res.name, res.type);
}

HBITMAP CResourceManager::LoadBitmapFor(const CString& strKey, const CString& strName, BOOL bFromFile)
{
    if (bFromFile)
        return ToGdiBitmap(KeepIfDecoded(new Gdiplus::Bitmap(strName)));
    ResourceName res = ResourceNameOf(strKey);
    if (res.type == L"BMP")
        return m_hSkinResDll ? ::LoadBitmapW(m_hSkinResDll, res.name) : NULL;
    return ToGdiBitmap(LoadBitmapFromResource(res.name, res.type));
}

// A stream over a copy of the resource's bytes. The stream owns the copy and frees it when the
// last reference goes: GDI+ may keep reading from the stream for as long as the image lives.
IStream* CResourceManager::OpenResourceStream(const wchar_t* pszResName, const wchar_t* pszResType) const
{
    if (!m_hSkinResDll || !pszResName || !pszResType)
        return NULL;
    HRSRC hRes = ::FindResourceW(m_hSkinResDll, pszResName, pszResType);
    HGLOBAL hData = hRes ? ::LoadResource(m_hSkinResDll, hRes) : NULL;
    const void* pBytes = hData ? ::LockResource(hData) : NULL;
    DWORD nSize = hRes ? ::SizeofResource(m_hSkinResDll, hRes) : 0;
    if (!pBytes || nSize == 0)
        return NULL;

    HGLOBAL hCopy = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    void* pCopy = hCopy ? ::GlobalLock(hCopy) : NULL;
    if (!pCopy) {
        if (hCopy)
            ::GlobalFree(hCopy);
        return NULL;
    }
    memcpy(pCopy, pBytes, nSize);
    ::GlobalUnlock(hCopy);

    IStream* pStream = NULL;
    if (FAILED(::CreateStreamOnHGlobal(hCopy, TRUE, &pStream))) {
        ::GlobalFree(hCopy);
        return NULL;
    }
    return pStream;
}

Gdiplus::Image* CResourceManager::LoadImageFromResource(const wchar_t* pszResName, const wchar_t* pszResType)
{
    return DecodeStream<Gdiplus::Image>(OpenResourceStream(pszResName, pszResType));
}

Gdiplus::Bitmap* CResourceManager::LoadBitmapFromResource(const wchar_t* pszResName, const wchar_t* pszResType)
{
    return DecodeStream<Gdiplus::Bitmap>(OpenResourceStream(pszResName, pszResType));
}

void CResourceManager::DeleteImage(Gdiplus::Image* pImage)
{
    INT_PTR i = IndexHolding(m_arrImageCache, &tagImageCache::pImage, pImage);
    if (i >= 0)
        FreeImageOf(i);
}

void CResourceManager::DeleteImage(const wchar_t* pszName)
{
    INT_PTR i = FindEntry(MakeKey(pszName));
    if (i >= 0)
        FreeImageOf(i);
}

void CResourceManager::DeleteBitmap(CBitmap* pBitmap)
{
    INT_PTR i = IndexHolding(m_arrImageCache, &tagImageCache::pBitmap, pBitmap);
    if (i >= 0)
        FreeBitmapOf(i);
}

void CResourceManager::DeleteBitmap(const wchar_t* pszName)
{
    INT_PTR i = FindEntry(MakeKey(pszName));
    if (i >= 0)
        FreeBitmapOf(i);
}

void CResourceManager::FreeImageOf(INT_PTR nIndex)
{
    delete m_arrImageCache[nIndex].pImage;
    m_arrImageCache[nIndex].pImage = NULL;
    DropEntryIfEmpty(nIndex);
}

void CResourceManager::FreeBitmapOf(INT_PTR nIndex)
{
    delete m_arrImageCache[nIndex].pBitmap;   // deletes its GDI object
    m_arrImageCache[nIndex].pBitmap = NULL;
    DropEntryIfEmpty(nIndex);
}

wchar_t* CResourceManager::GetCurrentDir(wchar_t* pszOut, int nCount)
{
    static wchar_t s_szFolder[MAX_PATH] = L"";
    if (!s_szFolder[0]) {
        lstrcpynW(s_szFolder, GetProgramFolder(), MAX_PATH);
    }
    if (pszOut && nCount > 0)
        lstrcpynW(pszOut, s_szFolder, nCount);
    return s_szFolder;
}

CWindowMap& CResourceManager::WindowMap()
{
    static CWindowMap map;
    return map;
}
