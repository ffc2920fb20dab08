#pragma once
// Checks the DSP code record that a KX plug-in hands over through AEffect::user before anything
// reads it: the record, its arrays and their names must lie inside the plug-in's committed,
// readable memory, so a damaged record is refused instead of read past its end. The compiler
// writes its results into the record in place, so the record it takes must also be writable.
#include <Vst2Interface.h>
#include "SonaferExport.h"
#include "KxMicrocode.h"

class SONAFER_API CKxRecordReader
{
public:
    // The record header when it is readable; null otherwise. Says nothing about the arrays.
    static const KxMicrocode* GetHeader(const AEffect* pEffect);
    // The whole record when it is sound: format 0 or 1, a terminated name, both arrays inside
    // committed readable memory (and writable, header included, when asked), every register name
    // terminated. Null when not.
    static const KxMicrocode* GetRecord(const AEffect* pEffect, bool bWritable = false);
    // True when [p, p + cb) lies in committed memory that may be read (and written when asked).
    static bool IsAccessible(const void* p, size_t cb, bool bWrite);
};
