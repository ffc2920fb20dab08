#pragma once
// The numbers of the effect project files (".hpj" KX projects, ".spj" VST projects): the magics,
// the versions at which a field or section appeared, the body key and the largest field each
// reader accepts. Named once here; the reader, the writer and the tests use these names.
#include <stdint.h>

struct PrjFormat
{
    enum : int32_t
    {
        VERSION_OLDEST = 1000,          // below: refused (text 175)
        VERSION_SCRAMBLED = 1000815,    // body scrambled, last-selection field present
        VERSION_UNIQUE_ID = 1112401,    // unique-ID field and text notes present
        VERSION_NEW_NOTES = 100020601,  // below: KX budget block, 384-byte notes
        VERSION_CURRENT = 200110301,    // the writer's version; VST mark lists from here on
        RACK_VERSION_OFFSET = 10,       // "IFS" files keep their version here
        RACK_VERSION_15 = 15,
        RACK_VERSION_26 = 26,
    };

    enum
    {
        MAGIC_SIZE = 3,
        HEADER_SIZE = 7,
        LOADER_UNIQUE_ID = 100000,
        LOADER_PATH_FIELD = 260,        // the path part of a loader record, NUL-padded
        PLAIN_PATH_MAX = 260,           // any longer length is a loader record
        LOADER_RECORD_MAX = 520,
        NAME_MAX = 63,
        SNAPSHOT_TEXT_MAX = 127,
        DRIVER_NAME_MAX = 255,
        CHANNEL_NAME_MAX = 31,
        NOTE_SIZE = 404,
        OLD_NOTE_SIZE = 384,
        LINK_SIZE = 16,
        MARK_SIZE = 8,
        BUDGET_FIXED = 3 * 24,
        BUDGET_ENTRY_A = 32,
        BUDGET_ENTRY_B = 12,
        FIRST_NODE_ID = 20000,          // 20000 and 20001 are the ASIO nodes; plug-ins stay below
        ASIO_INPUT_ID = 20000,
        ASIO_OUTPUT_ID = 20001,
        NO_SELECTION = 0xFFFF,
        NO_CHANNEL = -1,
    };

    // The body key. Every body byte is stored as ~b ^ BODY_KEY; the transform is its own inverse.
    // Existing files can be read only with the value they were written with: never change it.
    static const uint8_t BODY_KEY = 0x5A;

    static const char* MagicProject() { return "VEK"; }
    static const char* MagicRack() { return "IFS"; }
    static uint8_t Transform(uint8_t b) { return (uint8_t)(~b ^ BODY_KEY); }
};
