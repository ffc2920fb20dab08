/*
 * Translates between channel map entries and the numbered items of a channel choice list, and
 * supplies each item's display name. Item 0 is the empty choice; the items after it run through
 * three groups per direction, GROUP names each.
 */
#include "AsioMarkTable.h"

#include <initializer_list>

namespace {

struct Group
{
    int8_t nKind;
    const wchar_t* pszNames[CAsioMarkTable::GROUP];
};

const Group kInputGroups[] = {
    {0, {L"音乐播放1", L"音乐播放2", L"音乐播放3", L"音乐播放4", L"音乐播放5", L"音乐播放6"}},
    {1, {L"话筒1", L"话筒2", L"话筒3", L"话筒4", L"话筒5", L"话筒6"}},
    {4, {L"线路输入1", L"线路输入2", L"线路输入3", L"线路输入4", L"线路输入5", L"线路输入6"}},
};
const Group kOutputGroups[] = {
    {2, {L"耳机1", L"耳机2", L"耳机3", L"耳机4", L"耳机5", L"耳机6"}},
    {3, {L"录音1", L"录音2", L"录音3", L"录音4", L"录音5", L"录音6"}},
    {5, {L"线路输出1", L"线路输出2", L"线路输出3", L"线路输出4", L"线路输出5", L"线路输出6"}},
};
const int kGroups = 3;

const Group* GroupsOf(bool bInput)
{
    return bInput ? kInputGroups : kOutputGroups;
}

bool IsSourceItem(int nItem)
{
    return nItem >= 1 && nItem < CAsioMarkTable::ITEMS;
}

} // namespace

// No direction is needed, as each kind occurs in one group only. With a GROUP of 6, kind 4 and
// number 2 give 1 + 2 * 6 + 2 = 15; an unknown kind or number gives -1.
int CAsioMarkTable::ItemOfEntry(const ASIOChannMapEntry& entry)
{
    if (entry.m_nNumber < 0 || entry.m_nNumber >= GROUP)
        return -1;
    // The lists of both directions put their kinds' groups in the same places.
    for (const Group* pGroups : {kInputGroups, kOutputGroups})
        for (int g = 0; g < kGroups; ++g)
            if (pGroups[g].nKind == entry.m_nKind)
                return 1 + g * GROUP + entry.m_nNumber;
    return -1;
}

ASIOChannMapEntry CAsioMarkTable::EntryOfItem(bool bInput, int nRow, int nItem)
{
    if (!IsSourceItem(nItem))
        return ASIOChannMapEntry{-1, -1, -1};
    // Undoes ItemOfEntry: for item 15, 14 / 6 picks group 2 and 14 % 6 number 2.
    const Group& group = GroupsOf(bInput)[(nItem - 1) / GROUP];
    return ASIOChannMapEntry{int8_t(nRow), group.nKind, int8_t((nItem - 1) % GROUP)};
}

const wchar_t* CAsioMarkTable::ItemName(bool bInput, int nItem)
{
    if (!IsSourceItem(nItem))
        return L"无";
    return GroupsOf(bInput)[(nItem - 1) / GROUP].pszNames[(nItem - 1) % GROUP];
}
