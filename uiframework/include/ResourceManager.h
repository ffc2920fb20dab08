#pragma once
// The process-wide resource manager of the skinned UI framework (UI thread only; nothing is
// locked). It starts and stops GDI+, holds the skin resource library, loads pictures from that
// library or from files and caches them by name, and keeps the default font, the main window and
// its small icon, and the language supporter.
//
// Ownership: the host program creates the one instance with CreateInstance at start-up and
// deletes it with DeleteInstance at exit, after every skinned window is gone. The cache owns every
// image and bitmap it hands out; callers borrow them until DeleteImage/DeleteBitmap or the
// manager's deletion and never free them. The manager owns the skin library it loaded.
//
// Picture names: the key is the name trimmed and upper-cased; a key names a file (fromFile) or
// a resource of the skin library: the resource name is the key after its last backslash, the
// resource type that name's extension (the whole name when it has no dot). "BMP" resources are the
// library's bitmap resources.
#include <QxMfc.h>
#include <gdiplus.h>
#include "LumarelExport.h"
#include "ILanguageSupport.h"
#include "ImageCache.h"

class CWindowMap;

class LUMAREL_API CResourceManager
{
public:
    static CResourceManager* CreateInstance();  // the existing one, or GDI+ started and a new one
    static CResourceManager* GetInstance();     // null before CreateInstance
    static void DeleteInstance();               // deletes the instance, stops GDI+

    void SetHINSTANCE(HINSTANCE hInstance);
    HINSTANCE GetHINSTANCE() const;

    // Loads the skin resource library; keeps the previous one (and answers FALSE) when it fails.
    BOOL SetResourceDLLFileName(const wchar_t* pszPath);

    void SetLanguageSupporter(ILanguageSupport* pSupporter);
    const wchar_t* GetLanguageString(int nID) const;   // null without a supporter

    void SetDefaultLogFont(const LOGFONTW& lf);
    LOGFONTW* GetDefaultLogFont();

    void SetMainHWND(HWND hWnd);   // the first non-null window sticks
    static HWND GetMainHWND();     // the instance's main window; null without an instance
    void SetMainWndSmallIcon(HICON hIcon);
    HICON GetMainWndSmallIcon() const;

    // Cached lookups: null when the name cannot be resolved or the picture cannot be decoded.
    // A name asked for as an image and as a bitmap has one entry holding both.
    Gdiplus::Image* GetImage(const wchar_t* pszName, BOOL bFromFile);
    CBitmap* GetBitmap(const wchar_t* pszName, BOOL bFromFile);

    // Uncached: a new object from the skin library's resource, owned by the caller; null on any
    // failure.
    Gdiplus::Image* LoadImageFromResource(const wchar_t* pszResName, const wchar_t* pszResType);
    Gdiplus::Bitmap* LoadBitmapFromResource(const wchar_t* pszResName, const wchar_t* pszResType);

    // Free a cached object (a bitmap's GDI object too); the entry goes once it holds nothing.
    void DeleteImage(Gdiplus::Image* pImage);
    void DeleteImage(const wchar_t* pszName);
    void DeleteBitmap(CBitmap* pBitmap);
    void DeleteBitmap(const wchar_t* pszName);

    // The program's folder without a trailing backslash; copied into pszOut (at most nCount - 1
    // characters and a NUL) when pszOut is not null and nCount is positive. The returned buffer
    // is shared by the process.
    static wchar_t* GetCurrentDir(wchar_t* pszOut, int nCount);

    // The process's map from skinned window to its manager (made on first use).
    static CWindowMap& WindowMap();

    // Sets the skin background picture (a file, or a name in the skin library) and rebuilds the
    // three memory DCs windows copy from: the faded skin, the screen-sized main-dialog background
    // and the scroll-bar atlas. They are made compatible with the main window's DC.
    void SetSkinImage(const wchar_t* pszPath, BOOL bFromFile);
    const wchar_t* GetSkinImageFile() const { return m_szSkinImageFile; }
    CBitmap* GetSkinBitmap();                  // null while no skin is set
    CDC* GetSkinMemDC() { return &m_skinMemDC; }
    CDC* GetMainDlgBkDC() { return &m_mainDlgBkDC; }
    CDC* GetScrollMemDC() { return &m_scrollMemDC; }
    COLORREF GetAverageColor() const { return m_clrAverage; }
    COLORREF GetReverseAverageColor() const;
    int GetPreScreenWidth() const { return m_nScreenWidth; }
    int GetPreScreenHeight() const { return m_nScreenHeight; }

private:
    CResourceManager();
    ~CResourceManager();
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    struct Lookup
    {
        CString key;
        CString name;
        INT_PTR entry = -1;
        bool usable = false;
    };
    Lookup BeginLookup(const wchar_t* pszName, BOOL bFromFile);
    INT_PTR FindEntry(const CString& strKey) const;
    INT_PTR FindLiveEntry(const CString& strKey);
    tagImageCache& EntryToFill(INT_PTR nIndex, const CString& strKey);
    void DropEntryIfEmpty(INT_PTR nIndex);
    void FreeImageOf(INT_PTR nIndex);
    void FreeBitmapOf(INT_PTR nIndex);
    Gdiplus::Image* LoadImageFor(const CString& strKey, const CString& strName, BOOL bFromFile);
    HBITMAP LoadBitmapFor(const CString& strKey, const CString& strName, BOOL bFromFile);
    IStream* OpenResourceStream(const wchar_t* pszResName, const wchar_t* pszResType) const;

    void PrepareSkinMemDC();
    void DrawMainDlgBackground();
    void PrepareBackgroundDC(CDC& dc, const CRect& rc);
    void PrepareScrollMemDC();
    void ReleaseSkinMemDC();
    void ReleaseMainDlgBkDC();
    void ReleaseScrollMemDC();
    // A memory DC compatible with the main window's DC, holding a new compatible bitmap.
    bool CreateMemDC(CDC& dc, CBitmap& bitmap, HGDIOBJ& hOld, int w, int h);

    CArray<tagImageCache> m_arrImageCache;
    HWND m_hMainWnd;
    HINSTANCE m_hInstance;
    HICON m_hMainSmallIcon;
    ILanguageSupport* m_pLanguage;
    LOGFONTW m_lfDefault;
    HINSTANCE m_hSkinResDll;
    wchar_t m_szSkinImageFile[MAX_PATH];
    BOOL m_bSkinFromFile;
    COLORREF m_clrAverage;
    CDC m_skinMemDC;
    CBitmap m_skinBitmap;
    HGDIOBJ m_hOldSkinBitmap;
    SIZE m_skinSize;
    int m_nFadeWidth;
    CDC m_mainDlgBkDC;
    BITMAPINFO m_bkInfo;
    HGDIOBJ m_hOldBkBitmap;
    HBITMAP m_hBkDib;
    CDC m_scrollMemDC;
    CBitmap m_scrollBitmap;
    HGDIOBJ m_hOldScrollBitmap;
    int m_nScreenWidth;
    int m_nScreenHeight;

    static CResourceManager* _Instance;
    static ULONG_PTR gdiplusToken;
};
