/*
 * Accepts a reply only if its checksum, its command byte and the 0xFF at byte 3 all match.
 */
#include "PanelProtocol.h"

#include "CheckTable.h"

namespace PanelHid {

BOOL CProtocol::CheckReply(const uint8_t* reply, uint8_t command, int len)
{
    // The last payload byte holds the checksum itself, so len may not reach it.
    if (!reply || len < 0 || len > PAYLOAD - 1)
        return FALSE;
    return CheckTableSum(reply, len) == reply[PAYLOAD - 1] && reply[0] == command && reply[3] == 0xFF;
}

}  // namespace PanelHid
