// Message maps: the table a class declares to say which handler receives which message.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };       // in the class
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)                                   // in one source file
//       ON_WM_LBUTTONDOWN()
//       ON_BN_CLICKED(IDC_APPLY, &CMyDlg::OnApply)
//       ON_MESSAGE(WM_USER + 1, &CMyDlg::OnRefresh)
//   END_MESSAGE_MAP()
//
// A window looks a message up in its class's map, then in the base class's map, and so on; a
// message found nowhere goes to DefWindowProc. The ON_WM_xxx entries call the handler with the
// framework's name and argument list (OnLButtonDown(UINT nFlags, CPoint point), ...), with the
// arguments decoded from wParam and lParam; the casts in the entries make a handler with the
// wrong signature fail to compile.
#pragma once
#include "QxMfcBase.h"

class CCmdTarget;
class CWnd;
class CCmdUI;
class CDC;
class CScrollBar;
class CPoint;
class CMenu;

#ifndef afx_msg
#define afx_msg
#endif

typedef void (CCmdTarget::*AFX_PMSG)();
typedef void (CWnd::*AFX_PMSGW)();

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;    // window message, WM_COMMAND/WM_NOTIFY for commands, WM_REFLECT_BASE+x reflected
    UINT nCode;       // control notification code, or CN_UPDATE_COMMAND_UI
    UINT nID;         // first control or command id (0 for window messages)
    UINT nLastID;     // last id of a range (nID for one id)
    UINT_PTR nSig;    // how the arguments are decoded (AfxSig)
    AFX_PMSG pfn;     // the handler
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command-routing codes passed as nCode to OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// Messages a control reflects back to itself are looked up as WM_REFLECT_BASE + message.
#define WM_REFLECT_BASE 0xBC00
// The old single colour message that ON_WM_CTLCOLOR stands for; the WM_CTLCOLORxxx messages
// reach its handler with nCtlColor = CTLCOLOR_xxx.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define WM_KICKIDLE 0x036A
#define WM_IDLEUPDATECMDUI 0x0363

// Handler signatures: each names how wParam and lParam are decoded and what is returned.
enum AfxSig : UINT_PTR
{
    AfxSig_end = 0,
    AfxSig_v_v,             // void ()
    AfxSig_i_CREATE,        // int (LPCREATESTRUCT)
    AfxSig_b_DC,            // BOOL (CDC*)
    AfxSig_v_u_i_i,         // void (UINT, int, int)           WM_SIZE
    AfxSig_v_i_i,           // void (int, int)                 WM_MOVE
    AfxSig_v_u_pt,          // void (UINT, CPoint)             mouse buttons and moves
    AfxSig_b_u_s_pt,        // BOOL (UINT, short, CPoint)      WM_MOUSEWHEEL
    AfxSig_v_u_u_u,         // void (UINT, UINT, UINT)         keys
    AfxSig_v_hot,           // void (UINT, UINT, UINT)         WM_HOTKEY
    AfxSig_v_u_W_b,         // void (UINT, CWnd*, BOOL)        WM_ACTIVATE
    AfxSig_v_W,             // void (CWnd*)                    focus
    AfxSig_v_W_pt,          // void (CWnd*, CPoint)            WM_CONTEXTMENU
    AfxSig_l_pt,            // LRESULT (CPoint)                WM_NCHITTEST
    AfxSig_v_MINMAX,        // void (MINMAXINFO*)
    AfxSig_v_u_RECT,        // void (UINT, LPRECT)             WM_SIZING, WM_MOVING
    AfxSig_h_DC_W_u,        // HBRUSH (CDC*, CWnd*, UINT)      WM_CTLCOLOR
    AfxSig_h_DC_u,          // HBRUSH (CDC*, UINT)             reflected WM_CTLCOLOR
    AfxSig_v_TIMER,         // void (UINT_PTR)
    AfxSig_v_u_u_SB,        // void (UINT, UINT, CScrollBar*)  WM_HSCROLL, WM_VSCROLL
    AfxSig_b_W_u_u,         // BOOL (CWnd*, UINT, UINT)        WM_SETCURSOR
    AfxSig_b_u_dw,          // BOOL (UINT, DWORD_PTR)          WM_DEVICECHANGE
    AfxSig_v_DROP,          // void (HDROP)
    AfxSig_hc_v,            // HCURSOR ()                      WM_QUERYDRAGICON
    AfxSig_b_HELP,          // BOOL (HELPINFO*)
    AfxSig_v_u_l,           // void (UINT, LPARAM)             WM_SYSCOMMAND
    AfxSig_v_b,             // void (BOOL)                     WM_ENDSESSION, WM_ENABLE
    AfxSig_b_v,             // BOOL ()                         WM_QUERYENDSESSION
    AfxSig_u_u_l,           // UINT (UINT, LPARAM)             WM_POWERBROADCAST
    AfxSig_v_POS,           // void (WINDOWPOS*)
    AfxSig_v_i_STYLE,       // void (int, LPSTYLESTRUCT)
    AfxSig_u_v,             // UINT ()                         WM_GETDLGCODE
    AfxSig_v_b_u,           // void (BOOL, UINT)               WM_SHOWWINDOW
    AfxSig_v_i_MEASURE,     // void (int, LPMEASUREITEMSTRUCT)
    AfxSig_v_i_DRAW,        // void (int, LPDRAWITEMSTRUCT)
    AfxSig_v_M_u_b,         // void (CMenu*, UINT, BOOL)       WM_INITMENUPOPUP
    AfxSig_v_b_CALC,        // void (BOOL, NCCALCSIZE_PARAMS*)
    AfxSig_l_w_l,           // LRESULT (WPARAM, LPARAM)        ON_MESSAGE
    AfxSig_cmd_v,           // void ()                         ON_COMMAND, ON_CONTROL
    AfxSig_cmd_u,           // void (UINT)                     ON_COMMAND_RANGE
    AfxSig_cmd_ui,          // void (CCmdUI*)                  ON_UPDATE_COMMAND_UI
    AfxSig_notify,          // void (NMHDR*, LRESULT*)         ON_NOTIFY, ON_NOTIFY_REFLECT
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                              \
    {                                                                                   \
        typedef theClass ThisClass;                                                     \
        typedef baseClass TheBaseClass;                                                 \
        (void)sizeof(ThisClass*);                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                               \
            {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};                                     \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                             \
    }

// One window-message entry: the handler is checked against the framework's signature.
#define QXMFC_WM_ENTRY(msg, sig, name, type) \
    {msg, 0, 0, 0, sig, (AFX_PMSG)(AFX_PMSGW)(static_cast<type>(&ThisClass::name))},

#define ON_WM_CREATE() QXMFC_WM_ENTRY(WM_CREATE, AfxSig_i_CREATE, OnCreate, int (CWnd::*)(LPCREATESTRUCT))
#define ON_WM_DESTROY() QXMFC_WM_ENTRY(WM_DESTROY, AfxSig_v_v, OnDestroy, void (CWnd::*)())
#define ON_WM_NCDESTROY() QXMFC_WM_ENTRY(WM_NCDESTROY, AfxSig_v_v, OnNcDestroy, void (CWnd::*)())
#define ON_WM_CLOSE() QXMFC_WM_ENTRY(WM_CLOSE, AfxSig_v_v, OnClose, void (CWnd::*)())
#define ON_WM_PAINT() QXMFC_WM_ENTRY(WM_PAINT, AfxSig_v_v, OnPaint, void (CWnd::*)())
#define ON_WM_NCPAINT() QXMFC_WM_ENTRY(WM_NCPAINT, AfxSig_v_v, OnNcPaint, void (CWnd::*)())
#define ON_WM_ERASEBKGND() QXMFC_WM_ENTRY(WM_ERASEBKGND, AfxSig_b_DC, OnEraseBkgnd, BOOL (CWnd::*)(CDC*))
#define ON_WM_SIZE() QXMFC_WM_ENTRY(WM_SIZE, AfxSig_v_u_i_i, OnSize, void (CWnd::*)(UINT, int, int))
#define ON_WM_SIZING() QXMFC_WM_ENTRY(WM_SIZING, AfxSig_v_u_RECT, OnSizing, void (CWnd::*)(UINT, LPRECT))
#define ON_WM_MOVE() QXMFC_WM_ENTRY(WM_MOVE, AfxSig_v_i_i, OnMove, void (CWnd::*)(int, int))
#define ON_WM_MOVING() QXMFC_WM_ENTRY(WM_MOVING, AfxSig_v_u_RECT, OnMoving, void (CWnd::*)(UINT, LPRECT))
#define ON_WM_ACTIVATE() QXMFC_WM_ENTRY(WM_ACTIVATE, AfxSig_v_u_W_b, OnActivate, void (CWnd::*)(UINT, CWnd*, BOOL))
#define ON_WM_SHOWWINDOW() QXMFC_WM_ENTRY(WM_SHOWWINDOW, AfxSig_v_b_u, OnShowWindow, void (CWnd::*)(BOOL, UINT))
#define ON_WM_ENABLE() QXMFC_WM_ENTRY(WM_ENABLE, AfxSig_v_b, OnEnable, void (CWnd::*)(BOOL))
#define ON_WM_WINDOWPOSCHANGING() QXMFC_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_v_POS, OnWindowPosChanging, void (CWnd::*)(WINDOWPOS*))
#define ON_WM_WINDOWPOSCHANGED() QXMFC_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_v_POS, OnWindowPosChanged, void (CWnd::*)(WINDOWPOS*))
#define ON_WM_STYLECHANGED() QXMFC_WM_ENTRY(WM_STYLECHANGED, AfxSig_v_i_STYLE, OnStyleChanged, void (CWnd::*)(int, LPSTYLESTRUCT))
#define ON_WM_GETMINMAXINFO() QXMFC_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_v_MINMAX, OnGetMinMaxInfo, void (CWnd::*)(MINMAXINFO*))
#define ON_WM_LBUTTONDOWN() QXMFC_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_pt, OnLButtonDown, void (CWnd::*)(UINT, CPoint))
#define ON_WM_LBUTTONUP() QXMFC_WM_ENTRY(WM_LBUTTONUP, AfxSig_v_u_pt, OnLButtonUp, void (CWnd::*)(UINT, CPoint))
#define ON_WM_LBUTTONDBLCLK() QXMFC_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_u_pt, OnLButtonDblClk, void (CWnd::*)(UINT, CPoint))
#define ON_WM_RBUTTONDOWN() QXMFC_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_v_u_pt, OnRButtonDown, void (CWnd::*)(UINT, CPoint))
#define ON_WM_RBUTTONUP() QXMFC_WM_ENTRY(WM_RBUTTONUP, AfxSig_v_u_pt, OnRButtonUp, void (CWnd::*)(UINT, CPoint))
#define ON_WM_RBUTTONDBLCLK() QXMFC_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_v_u_pt, OnRButtonDblClk, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MBUTTONDOWN() QXMFC_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_v_u_pt, OnMButtonDown, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MBUTTONUP() QXMFC_WM_ENTRY(WM_MBUTTONUP, AfxSig_v_u_pt, OnMButtonUp, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MBUTTONDBLCLK() QXMFC_WM_ENTRY(WM_MBUTTONDBLCLK, AfxSig_v_u_pt, OnMButtonDblClk, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MOUSEMOVE() QXMFC_WM_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_pt, OnMouseMove, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MOUSEHOVER() QXMFC_WM_ENTRY(WM_MOUSEHOVER, AfxSig_v_u_pt, OnMouseHover, void (CWnd::*)(UINT, CPoint))
#define ON_WM_MOUSELEAVE() QXMFC_WM_ENTRY(WM_MOUSELEAVE, AfxSig_v_v, OnMouseLeave, void (CWnd::*)())
#define ON_WM_MOUSEWHEEL() QXMFC_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_b_u_s_pt, OnMouseWheel, BOOL (CWnd::*)(UINT, short, CPoint))
#define ON_WM_NCHITTEST() QXMFC_WM_ENTRY(WM_NCHITTEST, AfxSig_l_pt, OnNcHitTest, LRESULT (CWnd::*)(CPoint))
#define ON_WM_NCLBUTTONDOWN() QXMFC_WM_ENTRY(WM_NCLBUTTONDOWN, AfxSig_v_u_pt, OnNcLButtonDown, void (CWnd::*)(UINT, CPoint))
#define ON_WM_NCLBUTTONUP() QXMFC_WM_ENTRY(WM_NCLBUTTONUP, AfxSig_v_u_pt, OnNcLButtonUp, void (CWnd::*)(UINT, CPoint))
#define ON_WM_NCLBUTTONDBLCLK() QXMFC_WM_ENTRY(WM_NCLBUTTONDBLCLK, AfxSig_v_u_pt, OnNcLButtonDblClk, void (CWnd::*)(UINT, CPoint))
#define ON_WM_NCRBUTTONDBLCLK() QXMFC_WM_ENTRY(WM_NCRBUTTONDBLCLK, AfxSig_v_u_pt, OnNcRButtonDblClk, void (CWnd::*)(UINT, CPoint))
#define ON_WM_NCMOUSEMOVE() QXMFC_WM_ENTRY(WM_NCMOUSEMOVE, AfxSig_v_u_pt, OnNcMouseMove, void (CWnd::*)(UINT, CPoint))
#define ON_WM_NCMOUSELEAVE() QXMFC_WM_ENTRY(WM_NCMOUSELEAVE, AfxSig_v_v, OnNcMouseLeave, void (CWnd::*)())
#define ON_WM_NCCALCSIZE() QXMFC_WM_ENTRY(WM_NCCALCSIZE, AfxSig_v_b_CALC, OnNcCalcSize, void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*))
#define ON_WM_KEYDOWN() QXMFC_WM_ENTRY(WM_KEYDOWN, AfxSig_v_u_u_u, OnKeyDown, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_KEYUP() QXMFC_WM_ENTRY(WM_KEYUP, AfxSig_v_u_u_u, OnKeyUp, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_SYSKEYDOWN() QXMFC_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_v_u_u_u, OnSysKeyDown, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_SYSKEYUP() QXMFC_WM_ENTRY(WM_SYSKEYUP, AfxSig_v_u_u_u, OnSysKeyUp, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_CHAR() QXMFC_WM_ENTRY(WM_CHAR, AfxSig_v_u_u_u, OnChar, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_HOTKEY() QXMFC_WM_ENTRY(WM_HOTKEY, AfxSig_v_hot, OnHotKey, void (CWnd::*)(UINT, UINT, UINT))
#define ON_WM_SETFOCUS() QXMFC_WM_ENTRY(WM_SETFOCUS, AfxSig_v_W, OnSetFocus, void (CWnd::*)(CWnd*))
#define ON_WM_KILLFOCUS() QXMFC_WM_ENTRY(WM_KILLFOCUS, AfxSig_v_W, OnKillFocus, void (CWnd::*)(CWnd*))
#define ON_WM_CONTEXTMENU() QXMFC_WM_ENTRY(WM_CONTEXTMENU, AfxSig_v_W_pt, OnContextMenu, void (CWnd::*)(CWnd*, CPoint))
#define ON_WM_CTLCOLOR() QXMFC_WM_ENTRY(WM_CTLCOLOR, AfxSig_h_DC_W_u, OnCtlColor, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT))
#define ON_WM_TIMER() QXMFC_WM_ENTRY(WM_TIMER, AfxSig_v_TIMER, OnTimer, void (CWnd::*)(UINT_PTR))
#define ON_WM_HSCROLL() QXMFC_WM_ENTRY(WM_HSCROLL, AfxSig_v_u_u_SB, OnHScroll, void (CWnd::*)(UINT, UINT, CScrollBar*))
#define ON_WM_VSCROLL() QXMFC_WM_ENTRY(WM_VSCROLL, AfxSig_v_u_u_SB, OnVScroll, void (CWnd::*)(UINT, UINT, CScrollBar*))
#define ON_WM_SETCURSOR() QXMFC_WM_ENTRY(WM_SETCURSOR, AfxSig_b_W_u_u, OnSetCursor, BOOL (CWnd::*)(CWnd*, UINT, UINT))
#define ON_WM_DEVICECHANGE() QXMFC_WM_ENTRY(WM_DEVICECHANGE, AfxSig_b_u_dw, OnDeviceChange, BOOL (CWnd::*)(UINT, DWORD_PTR))
#define ON_WM_DROPFILES() QXMFC_WM_ENTRY(WM_DROPFILES, AfxSig_v_DROP, OnDropFiles, void (CWnd::*)(HDROP))
#define ON_WM_QUERYDRAGICON() QXMFC_WM_ENTRY(WM_QUERYDRAGICON, AfxSig_hc_v, OnQueryDragIcon, HCURSOR (CWnd::*)())
#define ON_WM_HELPINFO() QXMFC_WM_ENTRY(WM_HELP, AfxSig_b_HELP, OnHelpInfo, BOOL (CWnd::*)(HELPINFO*))
#define ON_WM_SYSCOMMAND() QXMFC_WM_ENTRY(WM_SYSCOMMAND, AfxSig_v_u_l, OnSysCommand, void (CWnd::*)(UINT, LPARAM))
#define ON_WM_ENDSESSION() QXMFC_WM_ENTRY(WM_ENDSESSION, AfxSig_v_b, OnEndSession, void (CWnd::*)(BOOL))
#define ON_WM_QUERYENDSESSION() QXMFC_WM_ENTRY(WM_QUERYENDSESSION, AfxSig_b_v, OnQueryEndSession, BOOL (CWnd::*)())
#define ON_WM_POWERBROADCAST() QXMFC_WM_ENTRY(WM_POWERBROADCAST, AfxSig_u_u_l, OnPowerBroadcast, UINT (CWnd::*)(UINT, LPARAM))
#define ON_WM_GETDLGCODE() QXMFC_WM_ENTRY(WM_GETDLGCODE, AfxSig_u_v, OnGetDlgCode, UINT (CWnd::*)())
#define ON_WM_MEASUREITEM() QXMFC_WM_ENTRY(WM_MEASUREITEM, AfxSig_v_i_MEASURE, OnMeasureItem, void (CWnd::*)(int, LPMEASUREITEMSTRUCT))
#define ON_WM_INITMENUPOPUP() QXMFC_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_v_M_u_b, OnInitMenuPopup, void (CWnd::*)(CMenu*, UINT, BOOL))
#define ON_WM_DRAWITEM() QXMFC_WM_ENTRY(WM_DRAWITEM, AfxSig_v_i_DRAW, OnDrawItem, void (CWnd::*)(int, LPDRAWITEMSTRUCT))

// A reflected WM_CTLCOLOR: the control colours itself (HBRUSH CtlColor(CDC*, UINT)); a NULL
// brush lets the parent's handler decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                      \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_h_DC_u,                            \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(&ThisClass::CtlColor))},

// Any message: LRESULT OnXxx(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {message, 0, 0, 0, AfxSig_l_w_l,   \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(memberFxn))},

// Commands (menus, accelerators, buttons) and control notifications, routed through OnCmdMsg.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSig_cmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSig_cmd_u, \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(UINT)>(memberFxn))},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSig_cmd_ui, \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(CCmdUI*)>(memberFxn))},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSig_cmd_ui, \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(CCmdUI*)>(memberFxn))},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_cmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSig_notify, \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn))},

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// Notifications a control handles itself before its parent sees them.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, AfxSig_cmd_v, static_cast<AFX_PMSG>(memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, AfxSig_notify, \
     (AFX_PMSG)(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn))},

// What OnCmdMsg hands a WM_NOTIFY handler.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling, when the caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};
