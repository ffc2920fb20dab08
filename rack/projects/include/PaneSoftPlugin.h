#pragma once
// The library pane of the VST plug-ins ("VSTPlugin" in the list file and beside the program): the
// ".dll" files the user places on the software canvas, checked with the VST engine (engine 0). A
// drag hands path and name to the VST view's editor and gives the view the keyboard focus. The
// rack shell merges the effect pack's plug-in list into it. The main window creates it as
// "VST插件面板" (43472).
#include "PanePlugin.h"

class CPaneSoftPlugin : public CPanePlugin
{
public:

    enum { ID_TREE = 50003 };

    CPaneSoftPlugin();

    CTreeData* CreateTreeData() override;
    // Takes in the plug-ins of the pack's list ("PluginEffectList.xml") under the section: the
    // figures as the list gives them, without loading the plug-ins; an item whose file is missing,
    // lies outside the pack's folder or whose unique ID the pane already lists is left out.
    void MergeList(CMarkup& xml, const CString& strFolder, const CString& strSection) override;

private:
    // The record of the pack list's current child item; false when it is not to be listed.
    bool ReadPackItem(CMarkup& xml, const CString& strBase, PLUG_RECORD& record);
};
