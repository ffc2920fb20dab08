#pragma once
// Text commands that drive a CCardSim, one per line; the simulator program reads them from its
// standard input, so scripts and tests in other processes can steer it:
//   add [vid pid [dspcode [strict]]]            -> "card <n> <path>" (strict 1: answers echo nothing)
//   list                                        -> one "card <n> plugged|unplugged <path>" per card
//   unplug <n> | replug <n>                     -> "ok"
//   fault <n> drop|delay|corrupt|refuse <count> [<command> [<delay ms>]]   (count -1: until cleared,
//                                                  command -1: any)  -> "ok"
//   clear <n>                                   -> "ok" (all fault rules removed)
//   report <n> <byte0> <byte1> ...              -> "ok" (unasked report; check byte filled in)
//   stats <n>                                   -> "requests <r> bad <b> answers <a> connections <c>"
//   rack <n>                                    -> "rack vst <v> arg <a> transfers <t>" (the last rack mode
//                                                  command's bytes 4 and 6, -1 before one; DSP transfers)
//   buffers <device> <usb ms> <asio samples>    -> "ok" (the simulated driver's buffer sizes)
//   quit                                        -> "bye"
// Numbers may be decimal or 0x hexadecimal. A bad line answers "error <reason>".
#include <string>

class CCardSim;

class CSimConsole {
public:
    explicit CSimConsole(CCardSim* sim) : m_pSim(sim) {}

    // Runs one command line and returns the reply line; sets *quit for "quit".
    std::string Execute(const std::string& line, bool* quit);

private:
    CCardSim* m_pSim;  // borrowed
};
