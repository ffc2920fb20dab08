#pragma once
// Readable failure messages for the geometry and string classes.
#include <QxMfc.h>
#include <ostream>

inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

inline void PrintTo(const CPoint& pt, std::ostream* os)
{
    *os << "(" << pt.x << ", " << pt.y << ")";
}

inline void PrintTo(const CString& s, std::ostream* os)
{
    *os << "\"" << static_cast<const char*>(CW2A(s, CP_UTF8)) << "\"";
}
