// SimAsioFixture.h - what every test of the simulated driver starts from: the driver of this
// build registered as installed, a configuration key of this process alone, and a driver created
// the way a host creates it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include "AsioInterface.h"

struct ReleaseDriver {
    void operator()(IASIO* driver) const { driver->Release(); }
};
using DriverPtr = std::unique_ptr<IASIO, ReleaseDriver>;

// A file name in the temporary folder, unique to this process.
std::wstring TempPath(const wchar_t* name);

// The sine every input carries: level * sin(2 pi ((f k) mod rate) / rate).
double Sine(uint64_t frame, uint32_t frequency, double level, uint32_t rate);

class SimAsioTest : public ::testing::Test {
protected:
    // COM, the registration of this build's driver, and the process's own configuration key.
    static void SetUpTestSuite();
    void SetUp() override;      // an empty configuration
    void TearDown() override;   // removes it

    void Set(const wchar_t* value, int32_t v);
    void Set(const wchar_t* value, const std::wstring& text);
    // Free run, a block limit and small blocks: the usual set-up of a streaming test.
    void FreeRun(uint32_t blocks, int32_t frames);

    static DriverPtr CreateDriver();

private:
    static std::wstring s_key;
    HKEY m_key = nullptr;
};
