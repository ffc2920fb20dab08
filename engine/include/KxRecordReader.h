#pragma once
// Checks the DSP code record that a KX plug-in hands over through AEffect::user before anything
// reads it in place: the record, its arrays and their names must lie inside the plug-in's
// committed memory, so a damaged record is refused instead of read past its end.
#include <Vst2Interface.h>
#include "SonaferExport.h"
#include "KxMicrocode.h"

class SONAFER_API CKxRecordReader
{
public:
    // The record header when it is readable and writable (the compiler writes its results into
    // it); null otherwise. Says nothing about the arrays.
    static KxMicrocode* GetHeader(const AEffect* pEffect);
    // The whole record when it is sound: format 0 or 1, a terminated name, both arrays inside
    // committed memory (the register array writable), every register name terminated. Null when not.
    static KxMicrocode* GetRecord(const AEffect* pEffect);
    // True when [p, p + cb) lies in committed memory that may be read (and written when asked).
    static bool IsAccessible(const void* p, size_t cb, bool bWrite);
};
