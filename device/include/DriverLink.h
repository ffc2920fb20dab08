#pragma once
// The protocol's hold on the driver interface library (types 11 and 14): finds it through the
// HKLM set-up key, loads it from the program's folder, opens device 0 and keeps the object until
// Close, which undoes exactly what Open did.
//
// Registry view: the set-up key is read in the process's own view, the 32-bit one for the shipped
// 32-bit programs.
#include <cstdint>
#include <windows.h>

#include "DorvaneExport.h"
#include "IDriverApi.h"

class DORVANE_API CDriverLink {
public:
    enum { VERSION_CHARS = 16, PATH_CHARS = 260 };

    CDriverLink();
    ~CDriverLink();
    CDriverLink(const CDriverLink&) = delete;
    CDriverLink& operator=(const CDriverLink&) = delete;

    // setupKey: the HKLM key with "DriverVersion" and "InstallPath"; apiFile: the kit's API
    // library file name ("qx47audioapi.dll"). 1 when device 0 is open; *deviceCount gets the
    // driver's device count. On failure nothing stays loaded.
    int Open(const wchar_t* setupKey, const wchar_t* apiFile, int* deviceCount);
    void Close();

    int IsLoaded() const { return m_pApi != nullptr; }
    int IsDeviceOpen() const;
    uint32_t GetSampleRate() const;
    void SetMixerGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s, uint32_t gain);
    const wchar_t* GetInstallPath() const { return m_szInstallPath; }

    // Reads a value of the HKLM key as text whatever its type; 1 when found, not empty and at most
    // maxBytes long. out holds maxBytes and one unit more, so that the text ends terminated.
    static int ReadSetupValue(const wchar_t* key, const wchar_t* name, wchar_t* out, DWORD maxBytes);

private:
    int Load(const wchar_t* setupKey);
    static int IsPlainFilePart(const wchar_t* text);

    HMODULE m_hLib;
    IDriverApi* m_pApi;
    int m_bDeviceOpen;
    wchar_t m_szInstallPath[PATH_CHARS + 1];
};
