/*
 * Adapts CProtocolK23 to one card through a settings table, and adds microphone steps after a full
 * download, when the type changes and before a kind 1 device info read.
 */
#include "ProtocolQX47.h"

#include <cstring>

#include "DeviceManager.h"
#include "PlugInList.h"
#include "SmpEffect.h"

namespace {

const CProtocolK23::CardVariant kQx47 = {
    14, L"SOFTWARE\\Mirvok\\qx47audio\\Setup", L"qx47audioapi.dll", L"Software\\Mirvok QX47", L"D52D1506C11402CE1DRIVERPANEL",
    "QX47 ASIO Driver", L"QX47 Out 1/2", L"QX47 In 1/2", 2500, 500, 200, 100, 10, 1, 1};

constexpr int kMicPluginId = 275;

}  // namespace

CProtocolQX47::CProtocolQX47() : CProtocolK23(kQx47) { m_bQuietSend = 1; }

int CProtocolQX47::AfterDownload(int partial)
{
    if (GetDspCode() < 3 || partial)
        return 0;
    int newMic = 0;
    CPlugInList* list = m_pOwner ? m_pOwner->m_pPlugInList : nullptr;
    // Stays 0 if the owner, list, plug-in or its effect is missing; vendor version 19 gives 0, 20
    // gives 1.
    if (CSmpEffect* mic = list ? list->GetPluginByUniqueID(kMicPluginId) : nullptr)
        newMic = mic->m_pEffect && mic->EffGetVendorVersion() > 19;
    uint8_t request[PAYLOAD] = {134};
    request[4] = 1;
    request[5] = static_cast<uint8_t>(newMic);
    uint8_t reply[REPLY_BUF];
    return AskScrambled(request, reply);
}

int CProtocolQX47::SetMicType(int type, int)
{
    if (type == m_nMicType)
        return 1;
    return MicCommand(1, type);
}

int CProtocolQX47::GetDeviceInfo(uint32_t kind, void* out, int length, uint32_t a, long b)
{
    // A zero from MicCommand ends a kind 1 read before the base is asked; a null or empty buffer
    // skips the command.
    if (kind == 1 && out && length >= 1 && !MicCommand(0, 0))
        return 0;
    return CProtocolK23::GetDeviceInfo(kind, out, length, a, b);
}
