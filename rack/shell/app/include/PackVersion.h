#pragma once
// The version of the installed VST effect pack ("DisplayVersion", such as "1.2.10") and how it
// compares with the number kept in the setting "EffPlgVer" for the last merged pack list.
//
// Versions compare part by part, so "1.3.0" comes after "1.2.10". The setting keeps them as
// 1000000000 + first * 1000000 + second * 1000 + third. A number below 1000000000 is one kept in
// the older way, the version with its dots removed (1210 for "1.2.10"), as are the compact
// build's 5000 and the 0 of a removed pack: a pack is newer than such a number when its own
// version without dots is greater. Versions that do not fit the part form (more than three parts,
// a part above 999) are kept and compared in the older way too.
#include <QxMfc.h>
#include <vector>

class CPackVersion
{
public:
    enum { PARTWISE_BASE = 1000000000, PART_LIMIT = 1000, MAX_PARTS = 3 };

    explicit CPackVersion(const CString& strText);

    // The text with every "." removed, read as a decimal number (its leading digits).
    int DotlessNumber() const;
    // The number the setting keeps for this version.
    int StoredNumber() const;
    // Whether this pack is newer than the one whose number the setting keeps.
    bool IsNewerThan(int nStored) const;

private:
    bool FitsParts() const;

    CString m_strText;
    std::vector<int> m_parts;   // the leading digits of each dot-separated part
};
