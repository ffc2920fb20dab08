#pragma once
// The library pane of VST projects (".spj", section "VSTEffect", window "VST音效"). Its factory
// projects also lie in the installed effect pack's "VSTEffect" folder, whose list the rack shell
// merges in (MergeList) when the pack brings a newer one. A project the view refused still brings
// the view to its graph.
#include "PaneEffPrj.h"

class CPaneSoftPrj : public CPaneEffPrj
{
public:
    CPaneSoftPrj();

    bool IsFactoryFolder(const CString& strFolder) const override;
    // Takes the pack list's groups of the section (a group made at the end for a new name) and
    // their projects whose files exist in the pack's section folder and that the pane does not list
    // yet; a path that leads out of that folder is skipped. The list is saved.
    void MergeList(CMarkup& xml, const CString& strFolder, const CString& strSection) override;

    CString m_strEffectPackFolder;  // the installed effect pack's folder; empty: none

protected:
    bool ShowsViewAfterRefusal() const override { return true; }

private:
    void MergeGroup(CMarkup& xml, const CString& strBase);
    static bool IsInsideFolder(const CString& strPath, const CString& strFolder);
};
