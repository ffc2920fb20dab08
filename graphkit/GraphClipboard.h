#pragma once
// The facade's copy and paste: the selected effects (below the copy ID limit) with their links
// among themselves go to the facade's copy list; a paste loads each copy's module, places the
// copies selected with those links, as one undo step inside the editor's link bracket. Owned by
// the facade; UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include <vector>

class CGraphFacade;
class IGraphEditorHooks;

class CGraphClipboard
{
public:
    CGraphClipboard(CGraphFacade& facade, IGraphEditorHooks& hooks);
    CGraphClipboard(const CGraphClipboard&) = delete;
    CGraphClipboard& operator=(const CGraphClipboard&) = delete;

    void OnEditCopy();
    void OnEditPaste();

private:
    // Loads every copy's module; the pasted effect by the copy's ID.
    std::vector<CSmpEffect*> LoadCopies();
    void PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted);

    CGraphFacade& m_Facade;
    IGraphEditorHooks& m_Hooks;
};
