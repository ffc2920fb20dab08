/*
 * Collects text entries from the test objects that hold a pointer to the same log, so a test can
 * check the order of calls across several objects and filter them by object or by operation.
 */
#pragma once
// What the recording test objects were asked to do, in order: "layer:Operation" strings.
#include <algorithm>
#include <string>
#include <vector>

struct CCallLog
{
    std::vector<std::string> calls;

    void Add(const std::string& s) { calls.push_back(s); }
    void Clear() { calls.clear(); }
    int Count(const std::string& s) const { return (int)std::count(calls.begin(), calls.end(), s); }
    // Compares only the first prefix.size() characters, so "deal:On" counts "deal:OnKeyUp" but not
    // "deal:Paint".
    int CountPrefix(const std::string& prefix) const
    {
        return (int)std::count_if(calls.begin(), calls.end(),
                                  [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
    }
    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }
    // The calls that end with ":op", in order.
    std::vector<std::string> Of(const std::string& op) const
    {
        std::vector<std::string> out;
        // The size test runs first because the character before the suffix is read too:
        // Of("Paint") keeps "deal:Paint" and drops "deal:RePaint".
        for (const std::string& c : calls)
            if (c.size() > op.size() && c.compare(c.size() - op.size(), op.size(), op) == 0 &&
                c[c.size() - op.size() - 1] == ':')
                out.push_back(c);
        return out;
    }
};
