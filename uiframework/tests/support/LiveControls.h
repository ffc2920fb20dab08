#pragma once
// Test controls that keep a registry of the live ones and log the events they receive. A call
// into a control that was already deleted is counted as a violation instead of passing unseen.
#include <Lumarel.h>
#include <set>
#include <string>
#include <vector>

struct LiveRegistry
{
    static std::set<const void*>& Live()
    {
        static std::set<const void*> live;
        return live;
    }
    static int& Violations()
    {
        static int n = 0;
        return n;
    }
    static void Check(const void* p)
    {
        if (!Live().count(p))
            ++Violations();
    }
};

// One received event: the control's name and the event type.
struct EventEntry
{
    std::string name;
    int type;
    bool operator==(const EventEntry& o) const { return name == o.name && type == o.type; }
};

template <class Base>
class Live : public Base
{
public:
    explicit Live(const char* name = "", std::vector<EventEntry>* log = nullptr) : m_name(name), m_log(log)
    {
        LiveRegistry::Live().insert(this);
    }
    ~Live() override { LiveRegistry::Live().erase(this); }

    void DoEvent(tagUIEvent& event) override
    {
        LiveRegistry::Check(this);
        if (m_log)
            m_log->push_back({m_name, event.Type});
        Base::DoEvent(event);
    }
    void OnMouseStateChanged() override
    {
        LiveRegistry::Check(this);
        Base::OnMouseStateChanged();
    }
    void OnLoseFocus() override
    {
        LiveRegistry::Check(this);
        Base::OnLoseFocus();
    }
    void OnDraw(CDC* pDC) override
    {
        LiveRegistry::Check(this);
        ++draws;
        Base::OnDraw(pDC);
    }

    int draws = 0;

private:
    std::string m_name;
    std::vector<EventEntry>* m_log;
};

using LiveButton = Live<CUIButton>;
using LiveRoot = Live<CUIDialog>;
