#pragma once
// Values the suite and the card (and the card simulator) must agree on but that no document fixes.
// Tools that write our data files read their numbers from this header too (device/data/makedevices.py),
// so every constant stays a single hexadecimal literal on its own line.
#include <cstdint>

namespace CardConstants {

// USB identity of the QX47 card's HID control interface.
inline constexpr uint16_t kQx47Vid = 0x2B53;
inline constexpr uint16_t kQx47Pid = 0x0008;

// A report on the wire is the report ID byte 0 followed by a 40-byte payload.
inline constexpr int kPayloadLen = 40;
inline constexpr int kReportLen = 41;

// Keystream of the known-device file "data\devices.dat": a 16-bit state starting at the seed;
// per byte state = (state mod M) * K + C (kept to 16 bits), and the byte (state >> 4) is XORed in.
inline constexpr uint16_t kDevFileSeed = 0x5EC3;
inline constexpr uint16_t kDevFileModulus = 0x7FE1;
inline constexpr uint16_t kDevFileMultiplier = 0x2B9D;
inline constexpr uint16_t kDevFileAddend = 0x4F17;

// Session keystream of the QX47 protocol: a zero initial state and a zero modulus in a session key
// stand for these defaults.
inline constexpr uint16_t kSessionDefaultState = 0x3A7D;
inline constexpr uint8_t kSessionDefaultModulus = 0xD3;

}  // namespace CardConstants
