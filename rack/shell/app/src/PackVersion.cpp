/*
 * Splits a dotted version text into numeric parts, packs them into one int that can be kept, and
 * tells whether the text is newer than such an int. A kept int below PARTWISE_BASE is compared as
 * digits without dots; from there on it is unpacked into parts in base PART_LIMIT.
 */
#include "PackVersion.h"

#include <climits>

namespace {

// The leading decimal digits of the text, at most INT_MAX; 0 without any.
int LeadingNumber(const CString& strText)
{
    long long nValue = 0;
    for (int i = 0; i < strText.GetLength() && strText[i] >= L'0' && strText[i] <= L'9'; ++i) {
        nValue = nValue * 10 + (strText[i] - L'0');
        // Tested after each digit, so even a very long run of digits cannot overflow the long
        // long.
        if (nValue > INT_MAX)
            return INT_MAX;
    }
    return int(nValue);
}

} // namespace

CPackVersion::CPackVersion(const CString& strText) : m_strText(strText)
{
    m_strText.Trim();
    int nStart = 0;
    // "1..2" gives the parts 1, 0, 2, and an empty text gives the single part 0.
    for (;;) {
        const int nDot = m_strText.Find(L'.', nStart);
        m_parts.push_back(LeadingNumber(nDot < 0 ? m_strText.Mid(nStart) : m_strText.Mid(nStart, nDot - nStart)));
        if (nDot < 0)
            break;
        nStart = nDot + 1;
    }
}

int CPackVersion::DotlessNumber() const
{
    // "1.2.3" becomes 123.
    CString strDigits = m_strText;
    strDigits.Remove(L'.');
    return LeadingNumber(strDigits);
}

bool CPackVersion::FitsParts() const
{
    if (m_parts.size() > MAX_PARTS)
        return false;
    for (int nPart : m_parts) {
        if (nPart >= PART_LIMIT)
            return false;
    }
    return true;
}

int CPackVersion::StoredNumber() const
{
    if (!FitsParts())
        return DotlessNumber();
    int nNumber = 0;
    for (size_t i = 0; i < MAX_PARTS; ++i)
        nNumber = nNumber * PART_LIMIT + (i < m_parts.size() ? m_parts[i] : 0);
    return PARTWISE_BASE + nNumber;
}

bool CPackVersion::IsNewerThan(int nStored) const
{
    if (nStored < PARTWISE_BASE)
        return DotlessNumber() > nStored;
    // The kept version's parts, first part first; missing parts count as 0 on either side.
    std::vector<int> kept(MAX_PARTS);
    // The last part sits in the lowest place, so unpacking runs from the end.
    for (int i = MAX_PARTS - 1, nRest = nStored - PARTWISE_BASE; i >= 0; --i, nRest /= PART_LIMIT)
        kept[size_t(i)] = nRest % PART_LIMIT;
    const size_t nParts = m_parts.size() > kept.size() ? m_parts.size() : kept.size();
    for (size_t i = 0; i < nParts; ++i) {
        const int nMine = i < m_parts.size() ? m_parts[i] : 0;
        const int nKept = i < kept.size() ? kept[i] : 0;
        if (nMine != nKept)
            return nMine > nKept;
    }
    // Equal versions are not newer.
    return false;
}
