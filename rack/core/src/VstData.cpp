/*
 * Clears a plug-in record to a known empty state and stores a bounded path in it.
 */
#include "VstData.h"
#include <string.h>

VstData::VstData()
{
    InitRackPluginRecord(this);
}

bool VstData::SetPath(const char* pPath, size_t nLength)
{
    // A length equal to PATH_BYTES is refused too, since one byte must remain for the terminating
    // zero.
    if (nLength >= PATH_BYTES)
        return false;
    memset(szPath, 0, PATH_BYTES);
    memcpy(szPath, pPath, nLength);
    return true;
}

VstData* InitRackPluginRecord(VstData* pRecord)
{
    if (pRecord == NULL)
        return NULL;
    memset((void*)pRecord, 0, sizeof(*pRecord));
    pRecord->nEntryId = -1;
    pRecord->pEffect = NULL;
    return pRecord;
}
