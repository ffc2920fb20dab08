#pragma once
// The code record Dampfel hands its host, as the bytes a reader must find: the header up to its
// first pointer (the same on every target), every register entry and every instruction entry,
// as the plug-in presents them before any host or compiler wrote into the record. Shared by the
// plug-in's own tests and the tests that load it through the engine.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NoiseLimitRecordImage {

const size_t kRegisterCount = 26;
const size_t kInstructionCount = 36;
const size_t kHeaderBytes = 0x58;     // up to the code pointer
const size_t kRegisterBytes = 44;     // format 1
const size_t kInstructionBytes = 24;  // format 1
const size_t kStateOffset = 0x28;     // the header's record state, the host's to write

std::vector<uint8_t> Header();
std::vector<uint8_t> Register(size_t i);
std::vector<uint8_t> Instruction(size_t i);
const char* RegisterName(size_t i);
// The programId bytes (unique id 314 in bytes 3 and 4).
std::vector<uint8_t> ProgramId();

// An operand as the record spells it: a register of the table by name, or Kn, the DSP's
// built-in constant n; 0xFFFF for a name the table lacks.
uint16_t Operand(const char* name);

std::vector<uint8_t> Bytes(const void* p, size_t n);

} // namespace NoiseLimitRecordImage
