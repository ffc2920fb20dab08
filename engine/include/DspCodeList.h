#pragma once
// The code list of a compiled DSP program: one dsp_code per program line, in line order.
// Filled by the DSP compiler on the UI thread; the download packer reads it. No lock: whoever
// copies it from another thread guards the copy.
#include "SonaferExport.h"
#include "RecordList.h"
#include "DspListRecords.h"

class SONAFER_API CDspCodeList : public CRecordList<dsp_code>
{
public:
    CDspCodeList();
    ~CDspCodeList() override;
    int Add(const dsp_code& element) { return (int)AddElement(element); }
};
