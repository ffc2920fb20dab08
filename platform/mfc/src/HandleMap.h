// One thread's map from Windows handles to the framework objects that wrap them.
//
// Permanent entries belong to objects that attached the handle (they own the object and remove
// the entry when they let go). Temporary entries are objects that FromHandle made for a handle no
// object had; the map owns them and frees them when the thread is idle, without touching the
// handles (a temporary wrapper never owns its handle).
#pragma once
#include <stddef.h>
#include <unordered_map>

// A temporary wrapper of class TObject whose handle member is M, and its release: the handle is
// forgotten first, so the destructor leaves it alone.
template <class TObject, class THandle, THandle TObject::*M>
TObject* MakeTempWrapper(THandle h)
{
    TObject* p = new TObject;
    p->*M = h;
    return p;
}

template <class TObject, class THandle, THandle TObject::*M>
void ReleaseTempWrapper(TObject* p)
{
    p->*M = NULL;
    delete p;
}

template <class THandle, class TObject>
class HandleMap
{
public:
    typedef TObject* (*Factory)(THandle h);
    typedef void (*Release)(TObject* p);   // forgets the handle, then deletes the object

    HandleMap() = default;
    ~HandleMap() { DeleteTemp(); }
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;

    void SetPermanent(THandle h, TObject* p) { m_permanent[h] = p; }
    void RemoveHandle(THandle h) { m_permanent.erase(h); }

    TObject* LookupPermanent(THandle h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }

    // The permanent object of h, else its temporary one, made on first request.
    TObject* FromHandle(THandle h, Factory make)
    {
        if (TObject* p = LookupPermanent(h))
            return p;
        auto it = m_temporary.find(h);
        if (it != m_temporary.end())
            return it->second;
        TObject* p = make(h);
        m_temporary.emplace(h, p);
        return p;
    }

    void SetRelease(Release release) { m_release = release; }

    void DeleteTemp()
    {
        // Moved out first: a destructor that asks for another temporary object must not
        // change the map being walked.
        std::unordered_map<THandle, TObject*> temporary;
        temporary.swap(m_temporary);
        for (auto& entry : temporary)
            m_release(entry.second);
    }

    size_t TempCount() const { return m_temporary.size(); }

private:
    std::unordered_map<THandle, TObject*> m_permanent;
    std::unordered_map<THandle, TObject*> m_temporary;
    Release m_release = nullptr;
};
