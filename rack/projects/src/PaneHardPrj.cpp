#include "PaneHardPrj.h"
#include <RealTimeSender.h>
#include "IRackShell.h"

namespace
{
const int kTextTransferRuns = 398;
} // namespace

CPaneHardPrj::CPaneHardPrj() : CPaneEffPrj(KIND_KX) {}

// The sender's state is read without waiting for the transfer.
bool CPaneHardPrj::RefusesOpenNow()
{
    CRealTimeSender* pSender = m_pShell != nullptr ? m_pShell->GetRealTimeSender() : nullptr;
    if (pSender == nullptr || !pSender->IsSending())
        return false;
    Box(Text(kTextTransferRuns));
    return true;
}
