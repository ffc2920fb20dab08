// The two exported factory functions of the library.
#include "CommonCompilerAdapter.h"

COMPILER_API ICompilerAdapter* CreateComilerAdapter(_DspType type)
{
    if (type != DSP_TYPE_501 && type != DSP_TYPE_502 && type != DSP_TYPE_3)
        return nullptr;
    return new CCommonCompilerAdapter();
}

COMPILER_API void DeleteComilerAdapter(ICompilerAdapter* pAdapter)
{
    delete pAdapter;
}
