#pragma once
// Messages of the compiler: shown through the context's message-box function (the rack's
// skinned box) with no owner and style 0, or a plain message box when none is installed.
#include <Sonafer.h>

class CCompilerMessage
{
public:
    // Caption null: language text 1.
    static void Show(const DspContext* pContext, const wchar_t* pszText, const wchar_t* pszCaption = nullptr);
    // ANSI text (plug-in paths, register and program names) of at most nMax bytes, widened.
    static CStringW Widen(const char* pszText, int nMax);
    // The plug-in's file name with every ".hdp" taken out.
    static CStringW FileNameWithoutHdp(const CSmpEffect* pEffect);
};
