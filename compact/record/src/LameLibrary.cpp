/*
 * Loads the MP3 encoder DLL at run time and resolves its functions by name into one table of
 * pointers. The table is usable only while this object lives, because the destructor unloads the
 * module.
 */
#include "LameLibrary.h"

namespace {
template <typename T>
T Entry(HMODULE m, const char* name)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}
}  // namespace

CLameLibrary::~CLameLibrary()
{
    if (m_module)
        FreeLibrary(m_module);
}

bool CLameLibrary::Load(LPCWSTR path)
{
    m_module = LoadLibraryW(path);
    if (!m_module)
        return false;
    m_api.init = Entry<BEINITSTREAM>(m_module, "beInitStream");
    m_api.encode = Entry<BEENCODECHUNK>(m_module, "beEncodeChunk");
    m_api.deinit = Entry<BEDEINITSTREAM>(m_module, "beDeinitStream");
    m_api.close = Entry<BECLOSESTREAM>(m_module, "beCloseStream");
    m_api.writeVbrHeader = Entry<BEWRITEVBRHEADER>(m_module, "beWriteVBRHeader");
    m_api.writeInfoTag = Entry<BEWRITEINFOTAG>(m_module, "beWriteInfoTag");
    // The info tag function is not tested, so a DLL without that export still loads.
    return m_api.init && m_api.encode && m_api.deinit && m_api.close && m_api.writeVbrHeader;
}
