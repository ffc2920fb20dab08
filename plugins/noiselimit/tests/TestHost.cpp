/*
 * Plays the host for a plug-in library loaded from the test's folder. LoadedPlugin starts the
 * library with a callback, and requests that reach Callback are appended to one process-wide log,
 * which tests read through Calls or CallsOf. The log and the register answer outlive a single
 * test, so Reset must run before a test that relies on them.
 */
#include "TestHost.h"

#include <EasyEffect.h>

VstIntPtr TestHost::s_registerAnswer = 0;

namespace {

std::vector<HostCall>& Log()
{
    static std::vector<HostCall> calls;
    return calls;
}

} // namespace

VstIntPtr VSTCALLBACK TestHost::Callback(AEffect*, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void*, float opt)
{
    Log().push_back(HostCall{opcode, index, value, opt});
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == kKxReadRegisterOpcode)
        return s_registerAnswer;
    return 0;
}

VstIntPtr VSTCALLBACK TestHost::Silent(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float)
{
    return 0;
}

void TestHost::Reset()
{
    Log().clear();
    s_registerAnswer = 0;
}

const std::vector<HostCall>& TestHost::Calls()
{
    return Log();
}

std::vector<HostCall> TestHost::CallsOf(VstInt32 opcode)
{
    std::vector<HostCall> out;
    for (const HostCall& c : Log())
        if (c.opcode == opcode)
            out.push_back(c);
    return out;
}

std::wstring LoadedPlugin::Path()
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path = exe;
    // Keeps the final backslash; without one, npos + 1 wraps to 0 and leaves the bare file name.
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"Dampfel.hdp";
}

LoadedPlugin::LoadedPlugin(const char* entry, audioMasterCallback host)
{
    m_module = LoadLibraryW(Path().c_str());
    if (!m_module)
        return;
    auto main = reinterpret_cast<VstPluginMainProc>(GetProcAddress(m_module, entry));
    if (main)
        m_effect = main(host);
}

LoadedPlugin::~LoadedPlugin()
{
    // effClose must precede FreeLibrary, since the dispatcher's code lives in the library.
    if (m_effect)
        m_effect->dispatcher(m_effect, effClose, 0, 0, nullptr, 0.0f);
    if (m_module)
        FreeLibrary(m_module);
}

VstIntPtr LoadedPlugin::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt)
{
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

std::string LoadedPlugin::Text(VstInt32 opcode, VstInt32 index, size_t size)
{
    // The non-zero fill makes an unanswered request return 0x7F characters instead of passing for
    // an empty text.
    std::string buffer(size, '\x7F');
    Dispatch(opcode, index, 0, buffer.data());
    buffer.resize(strnlen(buffer.data(), size));
    return buffer;
}
