#pragma once
// The noise gate's DSP program as compiled for the card: its register and instruction images and
// the fixed figures of its code record. The effect copies the images into arrays of its own, into
// which it then writes parameter values.
#include <KxMicrocode.h>

namespace NoiseLimitMicrocode {

const int kRegisterCount = 26;
const int kInstructionCount = 36;

extern const KxRegister kRegisters[kRegisterCount];
extern const KxInstruction kInstructions[kInstructionCount];

// Registers the parameters drive.
const uint16_t kGateId = 0x0401;
const uint16_t kRiseId = 0x040A; // "GainSnapP"
const uint16_t kFadeId = 0x040B; // "GainSnap"

// Clears the record and writes its fixed fields; the arrays are the caller's.
void FillHeader(KxMicrocode& record);

} // namespace NoiseLimitMicrocode
