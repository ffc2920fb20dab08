#pragma once
// Tells a handler whether its object survived a call into outside code (a notify sink may delete
// the control or the manager it was called from). The object keeps a pointer to the innermost
// guard's flag and raises it in its destructor; a guard that sees its flag raised passes the news
// to the guard around it and never touches the object again. Header only: the graph editors' plug-in
// windows use it too, for the boxes their commands show.
//
// Guards live on the stack of the object's own handlers, strictly nested; the flag pointer is the
// object's member. UI thread only.
class CLifeGuard
{
public:
    explicit CLifeGuard(bool*& rpObjectFlag)
        : m_rpObjectFlag(rpObjectFlag), m_pOuter(rpObjectFlag), m_bDead(false)
    {
        rpObjectFlag = &m_bDead;
    }
    ~CLifeGuard()
    {
        if (!m_bDead)
            m_rpObjectFlag = m_pOuter;
        else if (m_pOuter)
            *m_pOuter = true;
    }
    bool IsAlive() const { return !m_bDead; }

private:
    CLifeGuard(const CLifeGuard&) = delete;
    CLifeGuard& operator=(const CLifeGuard&) = delete;

    bool*& m_rpObjectFlag;
    bool* m_pOuter;
    bool m_bDead;
};
