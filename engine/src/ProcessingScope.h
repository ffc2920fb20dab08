#pragma once
// Marks the thread as inside a plug-in's processing routine for the scope's lifetime. What a
// plug-in asks its host from there runs on the audio thread, where the host answers but changes
// nothing in the plug-in (a new rate or block size reaches it only suspended, on the UI thread).

class CProcessingScope
{
public:
    CProcessingScope() { ++s_nDepth; }
    ~CProcessingScope() { --s_nDepth; }
    CProcessingScope(const CProcessingScope&) = delete;
    CProcessingScope& operator=(const CProcessingScope&) = delete;

    static bool IsInside() { return s_nDepth > 0; }

private:
    static inline thread_local int s_nDepth = 0;
};
