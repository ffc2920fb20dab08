#pragma once
// The edit states an effect view shows in the main window's toolbar record and menu bar, read
// from its editor facade: both effect views set them through here, each with its undo history's
// answers, its edit lock and the Tools entries that apply to its side.
#include <QxMfc.h>
#include <initializer_list>

class CGraphFacade;
class CMenu;
struct SRackToolBar;

class CViewEditStates
{
public:
    // What the view itself answers (1 enables, anything else disables).
    struct SViewStates
    {
        int bUndo;
        int bRedo;
        int bDelete;
        int bLock;
    };

    // Enables each control of the record by its test; the grid and hand-tool buttons are switched
    // too unless bKeepButtons; the record's last control is enabled when bLastOn.
    static void UpdateToolBar(SRackToolBar* pToolBar, CGraphFacade& facade, const SViewStates& states,
                              BOOL bKeepButtons, bool bLastOn);
    // The Edit menu (position 1) and the View menu (position 2) of the menu bar.
    static void UpdateEditAndView(CMenu* pMenuBar, CGraphFacade& facade, const SViewStates& states);
    // The Tools menu (position 3): the ids in on enabled, those in grey greyed.
    static void UpdateTools(CMenu* pMenuBar, std::initializer_list<UINT> on, std::initializer_list<UINT> grey);

    // The menu bar's ids the views set (the compact build's Tools and cancel-selection entries
    // are the full build's plus 10000).
    enum
    {
        ID_ASIO_SETTINGS = 2028,
        ID_SAVE_TO_CARD = 2030,
#ifdef QX47_COMPACT
        ID_DEVICE_MANAGER = 33034,
        ID_CANCEL_SELECT = 32788,
        ID_TOOL_22823 = 32823,
        ID_TOOL_22824 = 32824,
        ID_TOOL_22926 = 32926,
#else
        ID_DEVICE_MANAGER = 23034,
        ID_CANCEL_SELECT = 22788,
        ID_TOOL_22823 = 22823,
        ID_TOOL_22824 = 22824,
        ID_TOOL_22926 = 22926,
#endif
    };
};
