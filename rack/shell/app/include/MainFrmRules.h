#pragma once
// The main window's small decisions, kept apart from its window so they read as tables: which
// project tree a file belongs to, when the loaded ASIO driver is another card's, and the
// window's caption.
#include <QxMfc.h>

class CMainFrmRules
{
public:
    enum PrjKind
    {
        PRJ_NONE = -1,
        PRJ_VST = 0,   // ".spj"
        PRJ_KX = 1,    // ".hpj"
    };

    // The project tree a saved or opened project is filed into, by the extension after its last
    // dot; ".rack" files are imports and go into no tree.
    static PrjKind TreeKindOf(const CString& strPath);
    // The view a file opens in: the tree's kind, and ".rack" imports into the VST view.
    static PrjKind OpenKindOf(const CString& strPath);
    // The file name without folder and extension: the name of a project's tree entry.
    static CString EntryName(const CString& strPath);
    // The ASIO driver of the class id belongs to another card than one of the protocol type.
    static bool IsOtherCardsDriver(const GUID& driver, int nProtocolType);
    // "<base> - <view text>", or the base alone when the view has no text.
    static CString FrameTitle(const CString& strBase, const CString& strViewText);
    // The from-file flag for a stored background: a bare name is one of the skin's own pictures;
    // a path (or nothing) is looked for on disk.
    static BOOL IsBackgroundFile(const CString& strStored);

    static const GUID kProtocol11Driver;   // {C1243C5E-3991-40EF-B039-4BBA894276BB}
    static const GUID kProtocol14Driver;   // {AAE3A280-9E84-455E-AE17-003CDB719FDC}
};
