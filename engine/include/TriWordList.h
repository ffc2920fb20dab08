#pragma once
// The tri-word list of a compiled DSP program: each code line encoded as the DSP's three
// 16-bit words. Rebuilt by every relink; the real-time sender compares copies of it. No lock:
// whoever copies it from another thread guards the copy.
#include "SonaferExport.h"
#include "RecordList.h"
#include "DspListRecords.h"

class SONAFER_API CTriWordList : public CRecordList<_TriWord>
{
public:
    CTriWordList();
    ~CTriWordList() override;
    int Add(const _TriWord& element) { return (int)AddElement(element); }
};
