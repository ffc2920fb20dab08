/*
 * Free functions that keep no state of their own; they work on an effect, a list, an undo history
 * or text handed in by the caller. The geometry ones add the effect's canvas position to its box
 * rectangle and switch on m_bUIAttrSet, which is nonzero for an unfolded box. The text ones
 * convert between UTF-16 and ANSI in bounded buffers. For flag changes, StateUpdate runs before
 * the change, TakeNewState after it, and AddUpdateStep then stores the record.
 */
#include "GraphHelpers.h"
#include <string.h>
#include <vector>

namespace GraphKit
{
CRect HitRect(const CSmpEffect& effect)
{
    // A folded box uses only the right edge of m_rcBox: at (100, 50) with right 120 it answers
    // from (100, 50) to (220, 70).
    CRect rc = effect.m_bUIAttrSet ? CRect(effect.m_rcBox) : CRect(0, 0, effect.m_rcBox.right, TITLE_HEIGHT);
    rc.OffsetRect(effect.m_x, effect.m_y);
    return rc;
}

CRect FoldButtonRect(const CSmpEffect& effect)
{
    const int r = effect.m_x + effect.m_rcBox.right;
    return CRect(r - 14, effect.m_y + 5, r - 4, effect.m_y + 15);
}

int BoxWidth(const CSmpEffect& effect)
{
    return effect.m_rcBox.right - effect.m_rcBox.left;
}

CPoint LinkEnd(const CSmpEffect& effect, bool bOutput, int nPin)
{
    const int x = effect.m_x + (bOutput ? effect.m_rcBox.right : 0);
    // A folded box sends all its links to one point, so nPin counts only when unfolded: pin 2 lies
    // 36 + 2 * 16 = 68 units below the top.
    if (!effect.m_bUIAttrSet)
        return CPoint(x, effect.m_y + TITLE_HEIGHT);
    return CPoint(x, effect.m_y + PIN_TOP + PIN_STEP * nPin);
}

CString FromAnsi(const char* pszText, int nMax)
{
    const int nLen = (int)strnlen(pszText, nMax);
    CString str;
    // MultiByteToWideChar treats a source length of 0 as an error, so empty text returns before
    // it.
    if (nLen == 0)
        return str;
    const int nWide = ::MultiByteToWideChar(CP_THREAD_ACP, 0, pszText, nLen, NULL, 0);
    LPWSTR pBuf = str.GetBuffer(nWide);
    ::MultiByteToWideChar(CP_THREAD_ACP, 0, pszText, nLen, pBuf, nWide);
    // The source length was explicit, so nWide counts no terminator and is the exact string
    // length.
    str.ReleaseBuffer(nWide);
    return str;
}

CString FileNameLower(const char* pszPath)
{
    CString strName = FromAnsi(pszPath, MAX_PATH);
    // Without a backslash ReverseFind gives -1, so Mid starts at 0 and keeps the whole text.
    strName = strName.Mid(strName.ReverseFind(L'\\') + 1);
    strName.MakeLower();
    return strName;
}

// Cut at a character boundary, so that a double-byte character is never split.
void ToAnsi(const wchar_t* pszText, char* pszOut, int nSize)
{
    if (nSize <= 0)
        return;
    pszOut[0] = 0;
    const int nBytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, NULL, 0, NULL, NULL);
    // The count includes the terminator: 1 is empty text and 0 a failed conversion, and both leave
    // the empty string set above.
    if (nBytes <= 1)
        return;
    std::vector<char> all(nBytes);
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, all.data(), nBytes, NULL, NULL);
    const UINT nCodePage = ::GetACP();
    int nKeep = 0;
    for (int i = 0; all[i] != 0;)
    {
        const int nStep = ::IsDBCSLeadByteEx(nCodePage, (BYTE)all[i]) && all[i + 1] != 0 ? 2 : 1;
        // One byte stays reserved for the terminator. With nSize 4 and two double-byte characters,
        // the first ends at 2 and the second would reach 4 > 3, so nKeep stays 2.
        if (i + nStep > nSize - 1)
            break;
        i += nStep;
        nKeep = i;
    }
    memcpy(pszOut, all.data(), nKeep);
    pszOut[nKeep] = 0;
}

void AddUpdateStep(CUnRedo& history, const SPluginUpdate& update, OP_TYPE op)
{
    SOBJ_DATA record;
    record.m_nKind = SOBJ_UPDATE;
    record.m_PluginUpdateList.Add(update);
    history.SetSameDo(1);
    history.Add(&record, op);
    history.SetSameDo(0);
}

int IndexOf(CPlugInList& list, const CSmpEffect* pEffect)
{
    // Testing pEffect here keeps a null argument from matching an empty slot of the list.
    for (int i = 0; pEffect != nullptr && i < list.GetCount(); ++i)
        if (list.GetAt(i) == pEffect)
            return i;
    return -1;
}

CSmpEffect* FindBySerial(CPlugInList& list, uint64_t nSerial)
{
    for (int i = 0; nSerial != 0 && i < list.GetCount(); ++i)
    {
        CSmpEffect* pEffect = list.GetAt(i);
        if (pEffect != nullptr && pEffect->GetSerial() == nSerial)
            return pEffect;
    }
    return nullptr;
}

bool ToAnsiWhole(const wchar_t* pszText, char* pszOut, int nSize)
{
    if (nSize <= 0)
        return false;
    pszOut[0] = 0;
    const int nBytes = ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, NULL, 0, NULL, NULL);
    // nBytes counts the terminator, so equality with nSize still fits: four single-byte characters
    // need nSize 5.
    if (nBytes <= 0 || nBytes > nSize)
        return false;
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, pszText, -1, pszOut, nSize, NULL, NULL);
    return true;
}

SPluginUpdate StateUpdate(const CSmpEffect& effect)
{
    SPluginUpdate update;
    update.m_nPlugInID = effect.m_nPlugInID;
    update.m_nOldBypass = effect.m_bBypass;
    update.m_nOldDisconnect = effect.m_bDisconnected;
    update.m_nOldMute = effect.m_bMute;
    return update;
}

void TakeNewState(SPluginUpdate& update, const CSmpEffect& effect)
{
    update.m_nNewBypass = effect.m_bBypass;
    update.m_nNewDisconnect = effect.m_bDisconnected;
    update.m_nNewMute = effect.m_bMute;
}

void RestoreState(CSmpEffect& effect, const SPluginUpdate& update)
{
    effect.m_bBypass = update.m_nOldBypass;
    effect.m_bDisconnected = update.m_nOldDisconnect;
    effect.m_bMute = update.m_nOldMute;
}

void AddRemovedLinks(const CSmpEffect& effect, CLineList& lines)
{
    for (int j = 0; j < effect.m_ChannelList.GetCount(); ++j)
    {
        const SChannelAttr& end = effect.m_ChannelList[j];
        SLINE line;
        line.nID = effect.m_nPlugInID;
        line.nPin = end.m_nPin;
        // Direction 1 marks an output end, so an output of this effect is stored as 0 and an input
        // as 1.
        line.nDirection = 1 - end.m_nDirection;
        line.nPeerID = end.m_nPeerID;
        line.nPeerPin = end.m_nPeerPin;
        lines.Add(line);
    }
}

// Escapes keep the name independent of the source file's encoding; the header's extern gives the
// constant external linkage.
const wchar_t kTitleFace[] = L"\x5B8B\x4F53";

HFONT ZoomedFont(const wchar_t* pszFace, int nHeight, int nWidth)
{
    LOGFONTW lf = {};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    // A height of 0 would ask GDI for its default size, making text large again at a tiny zoom.
    if (lf.lfHeight < 1)
        lf.lfHeight = lf.lfWidth = 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The zeroed structure supplies the terminator when the face name fills all the copied
    // characters.
    wcsncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    // The caller owns the font and has to free it with DeleteObject.
    return ::CreateFontIndirectW(&lf);
}
} // namespace GraphKit
