#pragma once
// Small pieces the layers of both graph editors share: the rectangles a box occupies and the
// ANSI names of the engines.
#include <QxMfc.h>
#include <Sonafer.h>
#include "GraphKitExport.h"

class CTransform;

namespace GraphKit
{
// Title strip of every box and the rule of the fold button, in canvas units.
enum { TITLE_HEIGHT = 20, BODY_TOP = 19, PIN_TOP = 36, PIN_STEP = 16, MIN_BOX_WIDTH = 70 };

// The rectangle a box answers hits with: the whole box when unfolded, else its title strip.
GRAPHKIT_API CRect HitRect(const CSmpEffect& effect);
// The fold button square of a box (half-open).
GRAPHKIT_API CRect FoldButtonRect(const CSmpEffect& effect);
GRAPHKIT_API int BoxWidth(const CSmpEffect& effect);
// Where a link leaves (bOutput) or enters a box: the pin's point when unfolded, the title strip's
// lower corner when folded. Both hit tests and painting use it.
GRAPHKIT_API CPoint LinkEnd(const CSmpEffect& effect, bool bOutput, int nPin);
// The lower-case file name of an ANSI path (after its last backslash).
GRAPHKIT_API CString FileNameLower(const char* pszPath);
// UTF-16 to the thread's ANSI code page, cut to whole characters that fit nSize - 1 bytes.
GRAPHKIT_API void ToAnsi(const wchar_t* pszText, char* pszOut, int nSize);
// UTF-16 to the thread's ANSI code page when the whole text fits nSize - 1 bytes; false (and an
// empty buffer) when it does not.
GRAPHKIT_API bool ToAnsiWhole(const wchar_t* pszText, char* pszOut, int nSize);
GRAPHKIT_API CString FromAnsi(const char* pszText, int nMax);
// A font of the face with the height and width (pixels, already zoomed), 1 x 1 below one pixel.
GRAPHKIT_API HFONT ZoomedFont(const wchar_t* pszFace, int nHeight, int nWidth);
// The index of the effect in the list by identity, -1 when it is not there (the list's own
// look-up answers 0, a real index, for an effect it does not hold).
GRAPHKIT_API int IndexOf(CPlugInList& list, const CSmpEffect* pEffect);
// The effect of the list with the serial, null when the list holds it no longer (or for 0): how
// an editor comes back to an effect once the user could have removed it, whose address a new
// effect may have taken since.
GRAPHKIT_API CSmpEffect* FindBySerial(CPlugInList& list, uint64_t nSerial);
// The ASIO input and output nodes of the software graph (the hardware graph has none).
inline bool IsAsioNode(int nID)
{
    return nID >= CSmpEffect::ASIO_INPUT_ID;
}
// One undo step holding the one update record.
GRAPHKIT_API void AddUpdateStep(CUnRedo& history, const SPluginUpdate& update, OP_TYPE op);
// A state change's record: the effect's flags before (StateUpdate) and after (TakeNewState).
GRAPHKIT_API SPluginUpdate StateUpdate(const CSmpEffect& effect);
GRAPHKIT_API void TakeNewState(SPluginUpdate& update, const CSmpEffect& effect);
// The effect's flags back as the record had them before.
GRAPHKIT_API void RestoreState(CSmpEffect& effect, const SPluginUpdate& update);
// Every link of the effect, as the record of links taken away holds it (the direction at the
// peer's end); a link between two effects of one command is there once from each end.
GRAPHKIT_API void AddRemovedLinks(const CSmpEffect& effect, CLineList& lines);
// The face name "宋体" of the box titles.
extern GRAPHKIT_API const wchar_t kTitleFace[];
} // namespace GraphKit
