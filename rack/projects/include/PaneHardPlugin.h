#pragma once
// The library pane of the KX plug-ins ("KXPlugin" in the list file and beside the program): the
// ".hdp" files the user places on the DSP canvas, checked with the KX engine (engine 1). The DSP
// loaders ("daloader") are listed without the check; a drag hands only the path to the KX view's
// editor, which names the box itself. The main window creates it as "KX插件面板" (43474).
#include "PanePlugin.h"

class CPaneHardPlugin : public CPanePlugin
{
public:

    enum { ID_TREE = 50000 };

    CPaneHardPlugin();

    CTreeData* CreateTreeData() override;
};
