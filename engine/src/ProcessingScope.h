#pragma once
// Marks the thread as inside a plug-in's processing routine for the scope's lifetime. What a
// plug-in asks its host from there runs on the audio thread, where the host answers but changes
// nothing in the plug-in (a new rate or block size reaches it only suspended, on the UI thread).
// The scope keeps the address of its thread's counter: a thread-local variable is found through a
// call into the runtime on this platform, which a block should make once, not twice.

class CProcessingScope
{
public:
    CProcessingScope() : m_pDepth(&s_nDepth) { ++*m_pDepth; }
    ~CProcessingScope() { --*m_pDepth; }
    CProcessingScope(const CProcessingScope&) = delete;
    CProcessingScope& operator=(const CProcessingScope&) = delete;

    static bool IsInside() { return s_nDepth > 0; }

private:
    static inline thread_local int s_nDepth = 0;
    int* m_pDepth;
};
