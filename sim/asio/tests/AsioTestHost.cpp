#include "AsioTestHost.h"

#include <algorithm>
#include <cstring>

namespace {

CAsioTestHost* g_host = nullptr;    // the host that receives the callbacks

std::wstring ReadText(HKEY key, const wchar_t* sub, const wchar_t* value)
{
    wchar_t text[512];
    DWORD size = sizeof(text);
    if (RegGetValueW(key, sub, value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return {};
    return text;
}

std::wstring Lower(std::wstring s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return towlower(c); });
    return s;
}

// The class must be registered with a server file that exists (class key compared in lower case).
bool ServerExists(const std::wstring& clsidText)
{
    HKEY classes = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"clsid", 0, KEY_READ, &classes) != ERROR_SUCCESS)
        return false;
    bool found = false;
    wchar_t name[128];
    for (DWORD i = 0; !found; ++i) {
        DWORD len = 128;
        if (RegEnumKeyExW(classes, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (Lower(name) != Lower(clsidText))
            continue;
        const std::wstring server = ReadText(classes, (std::wstring(name) + L"\\InprocServer32").c_str(),
                                             nullptr);
        found = !server.empty() && GetFileAttributesW(server.c_str()) != INVALID_FILE_ATTRIBUTES;
        break;
    }
    RegCloseKey(classes);
    return found;
}

}  // namespace

IASIO* CreateAsioDriverByName(const char* name, std::string& why)
{
    HKEY asio = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\asio", 0, KEY_READ, &asio) != ERROR_SUCCESS) {
        why = "no software\\asio key";
        return nullptr;
    }
    std::wstring clsidText;
    char sub[128];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(sub);
        if (RegEnumKeyExA(asio, i, sub, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (std::strcmp(sub, name) == 0) {
            const std::wstring wide(sub, sub + std::strlen(sub));
            clsidText = ReadText(asio, wide.c_str(), L"clsid");
            break;
        }
    }
    RegCloseKey(asio);
    CLSID clsid{};
    if (clsidText.empty() || !ServerExists(clsidText) ||
        FAILED(CLSIDFromString(clsidText.c_str(), &clsid))) {
        why = "driver not listed, or its class not registered";
        return nullptr;
    }
    IASIO* driver = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, clsid,
                                        reinterpret_cast<void**>(&driver));
    if (FAILED(hr)) {
        why = "CoCreateInstance failed";
        return nullptr;
    }
    return driver;
}

CAsioTestHost::CAsioTestHost() : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_callbacks.bufferSwitch = BufferSwitch;
    m_callbacks.sampleRateDidChange = SampleRateDidChange;
    m_callbacks.asioMessage = AsioMessage;
    m_callbacks.bufferSwitchTimeInfo = BufferSwitchTimeInfo;
    g_host = this;
}

CAsioTestHost::~CAsioTestHost()
{
    if (g_host == this)
        g_host = nullptr;
    CloseHandle(m_done);
}

ASIOError CAsioTestHost::CreateBuffers(IASIO* driver, int inputs, int outputs, int32_t frames)
{
    m_infos.clear();
    for (int i = 0; i < inputs + outputs; ++i) {
        ASIOBufferInfo info{};
        info.isInput = i < inputs ? ASIOTrue : ASIOFalse;
        info.channelNum = i < inputs ? i : i - inputs;
        m_infos.push_back(info);
    }
    m_inputs = inputs;
    m_frames = frames;
    driver->getSampleRate(&m_rate);
    return driver->createBuffers(m_infos.data(), static_cast<int32_t>(m_infos.size()), frames,
                                 &m_callbacks);
}

uint8_t* CAsioTestHost::Input(int channel, int half) const
{
    return static_cast<uint8_t*>(m_infos[channel].buffers[half]);
}

uint8_t* CAsioTestHost::Output(int channel, int half) const
{
    return static_cast<uint8_t*>(m_infos[m_inputs + channel].buffers[half]);
}

std::vector<std::pair<int32_t, int32_t>> CAsioTestHost::Messages() const
{
    std::lock_guard<std::mutex> lock(m_messageLock);
    return m_messages;
}

void CAsioTestHost::Block(int half)
{
    const uint32_t block = blocks.load();
    streamThread = GetCurrentThreadId();
    if (half != static_cast<int>(block & 1))
        ++wrongHalves;
    if (m_onBlock)
        m_onBlock(block, half);
    if (++blocks == m_signalAfter)
        SetEvent(m_done);
}

void QX47_ASIO_CALLBACK CAsioTestHost::BufferSwitch(int32_t half, ASIOBool)
{
    if (!g_host)
        return;
    ++g_host->plainSwitches;
    g_host->Block(half);
}

ASIOTime* QX47_ASIO_CALLBACK CAsioTestHost::BufferSwitchTimeInfo(ASIOTime* time, int32_t half, ASIOBool)
{
    if (!g_host)
        return time;
    CAsioTestHost& host = *g_host;
    ++host.timeInfoSwitches;
    const AsioTimeInfo& info = time->timeInfo;
    const uint64_t position = (uint64_t(info.samplePosition.hi) << 32) | info.samplePosition.lo;
    const uint32_t wanted = kSystemTimeValid | kSamplePositionValid | kSampleRateValid;
    if (position != uint64_t(host.blocks.load()) * host.m_frames || info.sampleRate != host.m_rate ||
        (info.flags & wanted) != wanted)
        ++host.badTimeInfo;
    host.Block(half);
    return time;
}

void QX47_ASIO_CALLBACK CAsioTestHost::SampleRateDidChange(ASIOSampleRate)
{
}

int32_t QX47_ASIO_CALLBACK CAsioTestHost::AsioMessage(int32_t selector, int32_t value, void*, double*)
{
    if (!g_host)
        return 0;
    CAsioTestHost& host = *g_host;
    {
        std::lock_guard<std::mutex> lock(host.m_messageLock);
        host.m_messages.emplace_back(selector, value);
    }
    switch (selector) {
    case kAsioSelectorSupported:
        return (value == kAsioResetRequest && host.supportsResetRequest) ||
                       value == kAsioSupportsTimeInfo || value == kAsioEngineVersion
                   ? 1 : 0;
    case kAsioEngineVersion:
        return 2;
    case kAsioResetRequest:
        host.resetAtBlock = static_cast<int32_t>(host.blocks.load());
        return host.resetAnswer;
    case kAsioSupportsTimeInfo:
        return host.supportsTimeInfo ? 1 : 0;
    default:
        return 0;
    }
}
