#pragma once
// Reader of the known-device file "data\devices.dat": a plain record count, then per record the
// scrambled name, ten 16-bit fields, two integers, and the table and block, each behind a plain
// length. Every scrambled field is XORed with the same keystream, restarted per field.
//
// Reading keeps what is sound: every well-formed record of a model the suite knows is kept, a
// record that names no usable card (an unterminated name, a VID or PID of 0, an unknown protocol
// or DSP type) is passed over, and damage (a record cut short, a negative count, a table above 256
// or a block above 896 bytes) ends the reading with the records read before it. Bytes after the
// last record are ignored. A file of any size is read, a chunk at a time.
#include <cstddef>
#include <cstdint>
#include "DeviceList.h"

class DORVANE_API CDeviceFile {
public:
    // The reader fills the given list (borrowed, owned by the caller).
    CDeviceFile(const wchar_t* path, CDeviceList* list);
    ~CDeviceFile();

    // Reads the file into the list: 1 when the file was read (the list then holds the first 50
    // records kept from it, see above); 0 when it could not be opened (the list is untouched).
    int Read();

    const wchar_t* GetPath() const { return m_szPath; }

    // The records kept from the file's n bytes appended to `out` (which should be empty); false
    // when damage ended the reading early (`out` then holds what was kept before it). Read takes
    // the file through this.
    static bool Parse(const uint8_t* bytes, size_t n, CDeviceList& out);

    // Reading and writing are the same operation: XOR with the keystream from its start.
    static void Scramble(uint8_t* data, int n);

    // Cells of a record's routing table that name no I/O row (0..47) read as empty (0xFF).
    static void BoundTableRows(DevDesc& rec);

private:
    wchar_t m_szPath[260];
    CDeviceList* m_pList;
};
