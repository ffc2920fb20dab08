#pragma once
// The register list of a compiled DSP program (44-byte reg_info_struct elements). It takes the
// two register entry forms of the KX code record too: a 44-byte dsp502_reg_info is copied
// whole, a 32-byte dsp_common_reg_info goes into a cleared element (bytes 32 to 43 stay 0).
// No lock: whoever copies it from another thread guards the copy.
#include "SonaferExport.h"
#include "RecordList.h"
#include "DspListRecords.h"

class SONAFER_API CRegisterList : public CRecordList<reg_info_struct>
{
public:
    CRegisterList();
    ~CRegisterList() override;

    int Add(const reg_info_struct& element) { return (int)AddElement(element); }
    int Add(const dsp502_reg_info& entry);
    int Add(const dsp_common_reg_info& entry);
    void SetAt(int nIndex, const reg_info_struct& element) { CRecordList<reg_info_struct>::SetAt(nIndex, element); }
    void SetAt(int nIndex, const dsp502_reg_info& entry);
    void SetAt(int nIndex, const dsp_common_reg_info& entry);
    void InsertAt(int nIndex, const reg_info_struct& element) { CRecordList<reg_info_struct>::InsertAt(nIndex, element); }
    void InsertAt(int nIndex, const dsp502_reg_info& entry);
    void InsertAt(int nIndex, const dsp_common_reg_info& entry);
};
