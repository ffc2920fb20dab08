#pragma once
// The host's own copy of a KX plug-in's DSP code record: the header and both arrays, taken when
// the node takes the record. The compiler and the device library read and patch this copy only;
// the plug-in's memory is never written, so a plug-in may keep its record, code table included,
// in read-only memory.
//
// Ownership: one per graph node (CSmpEffect), filled on the UI thread when the precompiler takes
// the record, freed with the node. Not thread-safe; readers on other threads (the VU meters) only
// read fields that stay put while the node lives.
#include "SonaferExport.h"
#include "KxMicrocode.h"

class SONAFER_API CKxRecordCopy
{
public:
    CKxRecordCopy();
    ~CKxRecordCopy();
    CKxRecordCopy(const CKxRecordCopy&) = delete;
    CKxRecordCopy& operator=(const CKxRecordCopy&) = delete;

    // Copies a record that CKxRecordReader::GetRecord found sound; the copy's array pointers
    // point at the copy's own arrays. False (and an empty copy) when memory runs out.
    bool Take(const KxMicrocode& source);
    void Release();
    // Takes the values that the plug-in wrote into its own register array since (a parameter
    // change writes the new value there); nothing else of the plug-in's record is taken again.
    // A record that no longer matches the copy's layout is ignored.
    void RefreshValues(const KxMicrocode& source);

    // The copy, or null when nothing was taken.
    KxMicrocode* Get() { return m_bTaken ? &m_Header : nullptr; }

private:
    KxMicrocode m_Header;
    uint8_t* m_pCode; // InstructionCount() whole entries
    uint8_t* m_pInfo; // RegisterCount() whole entries
    bool m_bTaken;
};
