/*
 * Decides once whether a plug-in file can be loaded and writes the answer, delay, unique ID and
 * pin counts into its record. A record already examined gives back its stored answer; otherwise
 * the file must exist and, unless it is a known loader, load into the engine. The probe effect is
 * deleted after its values are copied.
 */
#include "CheckPluginFile.h"
#include <QxMfc.h>
#include <Sonafer.h>

namespace
{
const wchar_t* const kDaLoaders[] = {L"DaLoader501", L"DaLoader502"};

bool IsDaLoader(const PLUG_RECORD& record)
{
    for (const wchar_t* psz : kDaLoaders)
        if (wcscmp(record.name, psz) == 0)
            return true;
    return false;
}

int Answer(PLUG_RECORD& record, int bLoadable)
{
    record.examined = 1;
    record.loadable = bLoadable;
    return bLoadable;
}
} // namespace

int CheckPluginFile(PLUG_RECORD& record, int nKind, SonaferDealEntry* pEngine)
{
    if (record.examined == 1)
        return record.loadable;
    // Returns without marking the record as examined, so a later call with an engine can still
    // check the file.
    if ((nKind != 0 && nKind != 1) || pEngine == nullptr)
        return 0;
    const bool bExists = GetFileAttributesW(record.path) != INVALID_FILE_ATTRIBUTES;
    // The DSP loaders cannot be loaded without the image they carry: they are known by name.
    if (bExists && IsDaLoader(record))
    {
        record.delay = 0;
        record.uniqueID = 100000;
        lstrcpynW(record.channels, L"n/n", _countof(record.channels));
        return Answer(record, 1);
    }
    CEffect* pEffect = nullptr;
    const CStringA strPath(CW2A(record.path, CP_THREAD_ACP));
    if (!bExists || !pEngine->LoadPluginUseInCheck(strPath, &pEffect, 0) || pEffect == nullptr ||
        pEffect->m_pEffect == nullptr)
    {
        delete pEffect;
        return Answer(record, 0);
    }
    const AEffect* e = pEffect->m_pEffect;
    record.delay = e->initialDelay;
    record.uniqueID = e->uniqueID;
    _snwprintf(record.channels, _countof(record.channels) - 1, L"%d/%d", e->numInputs, e->numOutputs);
    // _snwprintf writes no terminator when the text fills the space it was given.
    record.channels[_countof(record.channels) - 1] = 0;
    delete pEffect;
    return Answer(record, 1);
}
