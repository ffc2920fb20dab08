#pragma once
// Copies the part of a DspContext that a download sends: the register and tri-word lists, the
// compiled flag and the DSP type. The caller makes sure no one rebuilds the source meanwhile.
#include "DspContext.h"

inline void CopyDspProgram(DspContext& to, const DspContext& from)
{
    to.m_bCompiled = 0;
    to.m_RegisterList.Copy(from.m_RegisterList);
    to.m_TriWordList.Copy(from.m_TriWordList);
    to.m_DspType = from.m_DspType;
    to.m_bCompiled = from.m_bCompiled;
}
