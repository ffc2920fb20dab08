#pragma once
// The child list operations of a container control. Children are owned by the container:
// RemoveAt, Remove and RemoveAll delete them; Detach hands one back to the caller.
class CUIControl;

class IUIContainer
{
public:
    virtual CUIControl* GetItem(int nIndex) const = 0;   // null outside the list
    virtual int GetCount() const = 0;
    virtual int Add(CUIControl* pControl) = 0;            // -1 for null
    virtual void InsertItem(int nIndex, CUIControl* pControl) = 0;
    virtual void RemoveAt(int nIndex) = 0;                // throws for an index outside the list
    virtual void Remove(CUIControl* pControl) = 0;
    virtual void RemoveAll() = 0;
    virtual CUIControl* Detach(CUIControl* pControl) = 0;

protected:
    ~IUIContainer() = default;
};
