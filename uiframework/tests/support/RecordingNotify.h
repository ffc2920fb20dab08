#pragma once
// A notify sink that keeps every event it is handed (type, sender and the two parameters) and
// answers with a fixed result.
#include <IUINotify.h>
#include <vector>

class RecordingNotify : public IUINotify
{
public:
    struct Record
    {
        int type;
        CUIControl* sender;
        UINT_PTR wParam;
        LONG_PTR lParam;
    };

    int Notify(tagUIEvent& event) override
    {
        records.push_back({event.Type, event.pSender, event.wParam, event.lParam});
        return answer;
    }

    int Count(int type) const
    {
        int n = 0;
        for (const Record& r : records)
            n += r.type == type;
        return n;
    }
    const Record* Last(int type) const
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }

    std::vector<Record> records;
    int answer = 0;
};
