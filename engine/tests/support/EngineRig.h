#pragma once
// Engine 0's audio side put together as the engine facade puts it: the ASIO host, the graph host
// with its ASIO nodes, and the audio work thread, on the simulated driver; plus a WAV writer for
// the driver's input file.
#include <Sonafer.h>
#include "TestGraphHost.h"
#include <string>
#include <vector>

class CEngineRig
{
public:
    // The rig owns the ASIO host it is given (an instrumented subclass, say), or makes one.
    explicit CEngineRig(CSpecAsioHost* pAsio = nullptr)
    {
        asio = pAsio != nullptr ? pAsio : new CSpecAsioHost(nullptr);
        manage.m_pAsioHost = asio;
        host = new CSmpVSTHost(&manage, 0);
        thread = new CWorkThread(host);
        manage.m_pWorkThread = thread;
        asio->SetWorkThread(thread);
    }
    ~CEngineRig()
    {
        asio->Stop();
        thread->WaitBlockDone();
        asio->Close();
        delete thread;
        delete host;
        delete asio;
    }
    CEngineRig(const CEngineRig&) = delete;
    CEngineRig& operator=(const CEngineRig&) = delete;

    bool Open()
    {
        char name[] = "QX47 ASIO Driver";
        int size = 0;
        if (!asio->Open(name, &size))
            return false;
        host->SetSampleRate((float)asio->m_dSampleRate);
        host->SetBlockSize(size);
        AddAsioNodes((int)asio->m_lInputChannels, (int)asio->m_lOutputChannels);
        return true;
    }

    // The two ASIO nodes with identity channel maps, as after a driver load (also without one).
    void AddAsioNodes(int inputs, int outputs)
    {
        input = AsioNode(CSmpEffect::ASIO_INPUT_ID, inputs);
        output = AsioNode(CSmpEffect::ASIO_OUTPUT_ID, outputs);
    }

    CSmpEffect* Load(const char* dll, float parameter)
    {
        CSmpEffect* node = host->LoadPlugin(BinPath(dll).c_str());
        if (node != nullptr)
            node->EffSetParameter(0, parameter);
        return node;
    }

    static void Link(CSmpEffect* from, int outPin, CSmpEffect* to, int inPin)
    {
        from->m_ChannelList.Add(SChannelAttr(1, outPin, to->m_nPlugInID, inPin));
        to->m_ChannelList.Add(SChannelAttr(0, inPin, from->m_nPlugInID, outPin));
    }

    CAsioManage manage;
    CSpecAsioHost* asio;
    CSmpVSTHost* host;
    CWorkThread* thread;
    CSmpEffect* input = nullptr;
    CSmpEffect* output = nullptr;

private:
    CSmpEffect* AsioNode(int id, int channels)
    {
        CSmpEffect* node = new CSmpEffect(0);
        node->m_nPlugInID = id;
        const bool in = id == CSmpEffect::ASIO_INPUT_ID;
        node->m_nPortKind = in ? 0 : 2;
        node->InitEffectUIAttr(in ? 0 : 16, in ? 16 : 0, 1);
        for (int k = 0; k < 16; ++k)
        {
            SLinkASIOChannel entry(k, k < channels ? k : -1, "");
            if (in)
                node->m_InLinkAsioList.Add(entry);
            else
                node->m_OutLinkAsioList.Add(entry);
        }
        host->m_PlugInList.Add(node);
        return node;
    }
};

// A 32-bit float WAV file of interleaved channels.
inline bool WriteFloatWav(const std::wstring& path, int channels, int rate, const std::vector<float>& samples)
{
    struct Header
    {
        char riff[4];
        uint32_t size;
        char wave[4], fmt[4];
        uint32_t fmtSize;
        uint16_t format, channels;
        uint32_t rate, byteRate;
        uint16_t align, bits;
        char data[4];
        uint32_t dataSize;
    };
    const uint32_t bytes = (uint32_t)(samples.size() * 4);
    Header h = {{'R', 'I', 'F', 'F'}, 36 + bytes, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, 16, 3,
                (uint16_t)channels, (uint32_t)rate, (uint32_t)(rate * channels * 4), (uint16_t)(channels * 4), 32,
                {'d', 'a', 't', 'a'}, bytes};
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(f, &h, sizeof(h), &written, nullptr) && written == sizeof(h);
    ok = ok && WriteFile(f, samples.data(), bytes, &written, nullptr) && written == bytes;
    CloseHandle(f);
    return ok;
}
