#include "SimValues.h"

#include <deque>

namespace {
// A deque keeps every value in place while more are added.
std::deque<SimValue>& Table()
{
    static std::deque<SimValue> table(1);   // handle 0: undefined
    return table;
}
}  // namespace

jsValue SimMakeValue(const SimValue& value)
{
    Table().push_back(value);
    return jsValue(Table().size() - 1);
}

SimValue& SimGetValue(jsValue v)
{
    if (v < 0 || size_t(v) >= Table().size())
        return Table()[0];
    return Table()[size_t(v)];
}
