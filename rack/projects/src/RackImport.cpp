#include "RackImport.h"
#include <string.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#include "PrjByteReader.h"

namespace
{
CString Wide(const char* psz)
{
    return CString(CA2W(psz, CP_THREAD_ACP));
}
} // namespace

CRackImport::CRackImport(CEffPrjFile* pPrjFile, SonaferDealEntry* pEngine, CPlugInList* pPlugInList, CViewEx* pView,
                         IRackShell* pShell)
    : m_pEngine(pEngine), m_pPlugInList(pPlugInList), m_pView(pView), m_nInTagCount(0), m_nOutTagCount(0),
      m_bAsioOverflow(0), m_pInputNode(nullptr), m_pOutputNode(nullptr), m_nPluginCount(0), m_pPrjFile(pPrjFile),
      m_pShell(pShell), m_bProgress(false)
{
}

CRackImport::~CRackImport()
{
}

// ---------------------------------------------------------------------------------------------
// Common to both versions

// A count at or beyond the ASIO nodes' IDs would give plug-ins their IDs: such a file is refused.
bool CRackImport::Begin(int nCount)
{
    m_nPluginCount = nCount;
    if (nCount < 0 || nCount > MAX_PLUGINS)
    {
        ShowMessage(CLanguage::GetInstance().GetString(TEXT_BAD_RACK));
        m_pEngine->StartEffect(1);
        return false;
    }
    // Shown also while the main window is hidden or minimised, so it is there when the window comes
    // back during a long import; the compact layout has no room for it.
    m_bProgress = nCount >= PROGRESS_FROM && m_pShell != nullptr && !m_pShell->IsCompactLayout();
    if (m_bProgress)
        m_pShell->ShowProgress(nCount);
    m_pPlaceholder.reset(new CSmpEffect());
    return true;
}

void CRackImport::Progress(int n)
{
    if (m_bProgress)
        m_pShell->SetProgressPos(n);
}

// A stored path that is not local is not loaded from: the plug-in is looked for in the library.
// Answers the loaded effect, or the placeholder (entry.pEffect stays null).
CSmpEffect* CRackImport::LoadEntry(VstData& entry, int nUniqueID, int n)
{
    char szPath[CEffPrjFile::PATH_BUFFER] = {};
    if (CEffPrjFile::IsLocalPath(entry.szPath))
        memcpy(szPath, entry.szPath, sizeof(entry.szPath));
    CSmpEffect* pEffect = nullptr;
    if (!m_pPrjFile->LocatePlugin(szPath, nUniqueID))
        m_Missing.AddNotFound(Wide(szPath[0] != '\0' ? szPath : entry.szPath));
    else
    {
        entry.SetPath(szPath, strnlen(szPath, VstData::PATH_BYTES - 1));
        pEffect = m_pEngine->LoadPlugin(szPath);
        if (pEffect == nullptr)
            m_Missing.AddLoadFailed(Wide(szPath));
    }
    entry.pEffect = pEffect;
    if (pEffect == nullptr)
    {
        m_Missing.AddMissingID(n);
        pEffect = m_pPlaceholder.get();
    }
    pEffect->m_nPlugInID = n;
    pEffect->m_x = POSITION_STEP * n;
    pEffect->m_y = POSITION_Y;
    return pEffect;
}

void CRackImport::ApplyMuteBypass(CSmpEffect* pEffect, uint8_t byMute, uint8_t byBypass)
{
    if (byBypass == 1)
    {
        pEffect->m_bBypass = 1;
        pEffect->m_bMute = 0;
        return;
    }
    pEffect->m_bMute = byMute;
    pEffect->m_bBypass = byBypass;
}

// Values beyond the plug-in's parameters are read past: a plug-in is never asked for an index it
// does not have.
bool CRackImport::ReadParameters(CPrjByteReader& in, CSmpEffect* pEffect, VstData& entry)
{
    entry.nParamCount = in.ReadCount(sizeof(float));
    const int nParams = pEffect->m_pEffect != nullptr ? pEffect->m_pEffect->numParams : 0;
    for (int i = 0; i < entry.nParamCount; ++i)
    {
        const float fValue = in.ReadFloat();
        if (i < nParams)
            pEffect->EffSetParameter(i, fValue);
    }
    return !in.IsFailed();
}

bool CRackImport::ReadSnapshotBody(CPrjByteReader& in, CSmpEffect* pEffect, size_t nNameMax, bool bSkipAfterLength)
{
    char szName[SNAPSHOT_NAME_BUFFER] = {};
    const int32_t nLength = in.ReadInt();
    if (bSkipAfterLength)
        in.Skip(1);
    if (!ReadKept(in, nLength, szName, nNameMax))
        return false;
    CSnapshot snapshot;
    snapshot.SetSnapshotName(Wide(szName));
    const int32_t nValues = in.ReadCount(sizeof(float));
    for (int32_t i = 0; i < nValues; ++i)
        snapshot.Add(in.ReadFloat());
    if (in.IsFailed())
        return false;
    pEffect->m_SnapshotList.Add(snapshot);
    return true;
}

// Every import ends here, whole or cut short: the effects the caller stopped run again.
void CRackImport::Finish(bool bWhole)
{
    RemoveLinksToMissing();
    m_pEngine->StartEffect(1);
    if (m_bProgress)
        m_pShell->ArmHideProgress();
    if (!bWhole)
        return;
    const CString strText = m_Missing.MessageText();
    if (!strText.IsEmpty())
        ShowMessage(strText);
}

// The import's messages have no owner window.
void CRackImport::ShowMessage(const CString& strText)
{
    CEffPrjFile::MsgBox(nullptr, strText, CLanguage::GetInstance().GetString(TEXT_CAPTION), 0);
}

void CRackImport::EndEntry(const VstData& entry)
{
    if (entry.pEffect != nullptr)
        entry.pEffect->UpdatePluginRect(entry.pEffect);
    m_Entries.Add(entry);
}

void CRackImport::RemoveLinksToMissing()
{
    for (int nID : m_Missing.MissingIDs())
        m_pPrjFile->RemoveLinksTo(nID);
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CRackImport::Fail(CPrjByteReader& in)
{
    in.Fail();
    return false;
}

bool CRackImport::SkipCounted(CPrjByteReader& in, int64_t nCount)
{
    if (nCount < 0 || (uint64_t)nCount > in.Left())
        return Fail(in);
    return in.Skip((size_t)nCount);
}

bool CRackImport::SkipLength(CPrjByteReader& in)
{
    return SkipCounted(in, in.ReadInt());
}

// A field of nLength bytes of which the first nKeep land in pOut (zero-filled beforehand, so a
// buffer of nKeep + 1 bytes stays terminated); the rest is read past.
bool CRackImport::ReadKept(CPrjByteReader& in, int32_t nLength, char* pOut, size_t nKeep)
{
    if (nLength < 0 || (size_t)nLength > in.Left())
        return Fail(in);
    const size_t nTaken = (size_t)nLength < nKeep ? (size_t)nLength : nKeep;
    in.ReadBytes(pOut, nTaken);
    return in.Skip((size_t)nLength - nTaken);
}

bool CRackImport::ReadKeptField(CPrjByteReader& in, char* pOut, size_t nKeep)
{
    return ReadKept(in, in.ReadInt(), pOut, nKeep);
}

bool CRackImport::ExpectTag(CPrjByteReader& in, const char* pszTag)
{
    char buffer[32] = {};
    const size_t n = strlen(pszTag);
    return n < sizeof(buffer) && in.ReadBytes(buffer, n) && memcmp(buffer, pszTag, n) == 0;
}

// The files keep unique IDs most significant byte first.
int32_t CRackImport::UniqueIDOf(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3]);
}

int32_t CRackImport::ReadUniqueID(CPrjByteReader& in)
{
    uint8_t b[4] = {};
    in.ReadBytes(b, sizeof(b));
    return UniqueIDOf(b);
}

// ---------------------------------------------------------------------------------------------
// Links

int CRackImport::PinCount(const CSmpEffect* pNode, bool bInputs)
{
    return (int)(bInputs ? pNode->m_InputPins.GetCount() : pNode->m_OutputPins.GetCount());
}

void CRackImport::AddEnd(CSmpEffect* pNode, int nDirection, int nPin, int nPeerID, int nPeerPin)
{
    const SChannelAttr link(nDirection, nPin, nPeerID, nPeerPin);
    if (pNode->m_ChannelList.GetChannelIndex(link) < 0)
        pNode->m_ChannelList.Add(link);
}

bool CRackImport::HasInputLink(const CChannelList& list, int nPin, int nPeerID, int nPeerPin)
{
    return list.GetChannelIndex(SChannelAttr(DIR_INPUT, nPin, nPeerID, nPeerPin)) >= 0;
}

bool CRackImport::HasOutputLink(const CChannelList& list, int nPin, int nPeerID, int nPeerPin)
{
    return list.GetChannelIndex(SChannelAttr(DIR_OUTPUT, nPin, nPeerID, nPeerPin)) >= 0;
}
