#pragma once
// Reader of the known-device file "data\devices.dat": a plain record count, then per record the
// scrambled name, ten 16-bit fields, two integers, and the table and block, each behind a plain
// length. Every scrambled field is XORed with the same keystream, restarted per field.
#include <cstdint>
#include "DeviceList.h"

class DORVANE_API CDeviceFile {
public:
    // The reader fills the given list (borrowed, owned by the caller).
    CDeviceFile(const wchar_t* path, CDeviceList* list);
    ~CDeviceFile();

    // Reads the file into the list. 0 when the file could not be opened (the list is then
    // untouched); 1 otherwise, also for a file that ends early (the records read so far stay).
    int Read();

    const wchar_t* GetPath() const { return m_szPath; }

    // Reading and writing are the same operation: XOR with the keystream from its start.
    static void Scramble(uint8_t* data, int n);

    // Cells of a record's routing table that name no I/O row (0..47) read as empty (0xFF).
    static void BoundTableRows(DevDesc& rec);

private:
    wchar_t m_szPath[260];
    CDeviceList* m_pList;
};
