#pragma once
// The main window's toolbar record and menu bar as the effect view tests hand them to a view:
// undo, redo, delete and the view's own last control in the record (skinned labels), and the
// File, Edit, View and Tools menus with the entries the views set. Every control but the last
// starts enabled; the Tools entries start greyed but those named.
#include <SRackToolBar.h>
#include <UILabel.h>
#include <initializer_list>
#include <vector>

class CViewMenuBar
{
public:
    CViewMenuBar(std::initializer_list<UINT> toolsOn, bool bLastOn)
    {
        bar.pUndo = Control(true), bar.pRedo = Control(true), bar.pDelete = Control(true), bar.pLast = Control(bLastOn);
        CMenu file, edit, view, tools;
        menu.CreateMenu(), file.CreatePopupMenu(), edit.CreatePopupMenu(), view.CreatePopupMenu(), tools.CreatePopupMenu();
        for (UINT id : {2003u, 2004u, 2005u, 43005u})
            edit.AppendMenu(MF_STRING, id, L"edit");
        for (UINT id : {2021u, 2022u, 2023u})
            view.AppendMenu(MF_STRING, id, L"view");
        for (UINT id : {22823u, 22824u, 2028u, 23034u, 2030u, 22926u})
            tools.AppendMenu(MF_STRING | MF_GRAYED, id, L"tool");
        for (UINT id : toolsOn)
            tools.EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
        for (CMenu* sub : {&file, &edit, &view, &tools})
            menu.AppendMenu(MF_POPUP, (UINT_PTR)sub->Detach(), L"menu");
    }
    ~CViewMenuBar()
    {
        for (CUIControl* c : m_Controls)
            CUIControl::DeleteObj(c);
    }
    CViewMenuBar(const CViewMenuBar&) = delete;
    CViewMenuBar& operator=(const CViewMenuBar&) = delete;

    enum { MENU_EDIT = 1, MENU_TOOLS = 3 };
    bool IsGrey(int nMenu, UINT id) { return (menu.GetSubMenu(nMenu)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    bool IsChecked(int nMenu, UINT id) { return (menu.GetSubMenu(nMenu)->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

    SRackToolBar bar;
    CMenu menu;

private:
    CUIControl* Control(bool bEnabled)
    {
        m_Controls.push_back(CUILabel::CreateObj());
        m_Controls.back()->SetEnable(bEnabled);
        return m_Controls.back();
    }
    std::vector<CUIControl*> m_Controls;
};
