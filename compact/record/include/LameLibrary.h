#pragma once
// "lame_enc.dll" loaded at run time and its stream interface looked up by name. The MP3 export
// needs the first five entry points; beWriteInfoTag is looked up too but may be missing.
//
// Ownership: the object holds the library from Load until its destruction.
#include <windows.h>

#include "LameEncApi.h"

struct SLameApi
{
    BEINITSTREAM init;
    BEENCODECHUNK encode;
    BEDEINITSTREAM deinit;
    BECLOSESTREAM close;
    BEWRITEVBRHEADER writeVbrHeader;
    BEWRITEINFOTAG writeInfoTag;
};

class CLameLibrary
{
public:
    CLameLibrary() = default;
    ~CLameLibrary();
    CLameLibrary(const CLameLibrary&) = delete;
    CLameLibrary& operator=(const CLameLibrary&) = delete;

    // false when the library does not load or lacks one of the required entry points.
    bool Load(LPCWSTR path);
    const SLameApi& Api() const { return m_api; }

private:
    HMODULE m_module = nullptr;
    SLameApi m_api{};
};
