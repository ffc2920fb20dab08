/*
 * Turns one line of text into calls on the simulator and a reply. Execute splits the line into a
 * verb and its words and parses each word as a number as well, so later checks can use either
 * form. Verbs that need no card are tried first; then the first number must name an existing card
 * before the remaining verbs run. Failures come back as text beginning with "error", and nothing
 * is kept here between calls.
 */
#include "SimConsole.h"

#include <cstdlib>
#include <cwchar>
#include <sstream>
#include <vector>

#include "CardSim.h"

namespace {

bool ParseNumber(const std::string& text, long* out)
{
    // strtol stops at once on an empty text, which would pass the end test below as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    *out = std::strtol(text.c_str(), &end, 0);
    // The whole word must be used up: "0x2b53" gives 11091, while "12ab" stops at the 'a' and is
    // rejected. Base 0 also reads "010" as octal 8.
    return end && *end == 0;
}

std::string Narrow(const wchar_t* text)
{
    std::string s;
    for (; *text; ++text)
        s += static_cast<char>(*text < 128 ? *text : '?');
    return s;
}

bool ParseFault(const std::string& name, SimFault* kind)
{
    static const struct {
        const char* name;
        SimFault kind;
    } kNames[] = {{"drop", SimFault::Drop}, {"delay", SimFault::Delay}, {"corrupt", SimFault::Corrupt}, {"refuse", SimFault::Refuse}};
    for (const auto& n : kNames)
        if (name == n.name) {
            *kind = n.kind;
            return true;
        }
    return false;
}

}  // namespace

std::string CSimConsole::Execute(const std::string& line, bool* quit)
{
    std::istringstream in(line);
    std::string verb, word;
    in >> verb;
    std::vector<long> nums;
    std::vector<std::string> words;
    while (in >> word) {
        words.push_back(word);
        long v = 0;
        // A word that is no number still takes a slot, so nums[i] and words[i] stay the same word:
        // "fault 0 drop 2" gives 0, the marker, 2. The marker is negative and so fails the card
        // and byte range checks.
        nums.push_back(ParseNumber(word, &v) ? v : -0x7FFFFFFF);
    }
    const bool hasCard = !nums.empty() && nums[0] >= 0 && nums[0] < m_pSim->GetCardCount();
    const int card = hasCard ? static_cast<int>(nums[0]) : -1;
    std::ostringstream out;
    if (verb == "quit") {
        *quit = true;
        return "bye";
    }
    if (verb == "add") {
        SimCardConfig cfg;
        // VID and PID count only as a pair; a lone number leaves both at their defaults.
        if (nums.size() >= 2) {
            cfg.wVID = static_cast<uint16_t>(nums[0]);
            cfg.wPID = static_cast<uint16_t>(nums[1]);
        }
        if (nums.size() >= 3)
            cfg.nDspCode = static_cast<uint8_t>(nums[2]);
        if (nums.size() >= 4)
            cfg.bStrict = nums[3] == 1;
        const int n = m_pSim->AddCard(cfg);
        if (n < 0)
            return "error no room for another card";
        out << "card " << n << " " << Narrow(m_pSim->GetPath(n));
        return out.str();
    }
    if (verb == "list") {
        for (int i = 0; i < m_pSim->GetCardCount(); ++i)
            out << (i ? "\n" : "") << "card " << i << (m_pSim->IsPlugged(i) ? " plugged " : " unplugged ")
                << Narrow(m_pSim->GetPath(i));
        return out.str();
    }
    if (verb == "buffers") {
        // The driver's buffer sizes of one of its devices, as a freshly installed driver has them.
        if (nums.size() < 3 || nums[0] < 0 || nums[1] < 0 || nums[2] < 0)
            return "error buffers <device> <usb ms> <asio samples>";
        m_pSim->SetDriverBuffers(static_cast<int>(nums[0]), static_cast<uint32_t>(nums[1]), static_cast<uint32_t>(nums[2]));
        return "ok";
    }
    // Below this line card is a valid index. An unknown verb without a valid card ends here too.
    if (!hasCard)
        return "error unknown command or card";
    if (verb == "unplug" || verb == "replug") {
        verb == "unplug" ? m_pSim->Unplug(card) : m_pSim->Replug(card);
        return "ok";
    }
    if (verb == "clear") {
        m_pSim->ClearFaults(card);
        return "ok";
    }
    if (verb == "fault") {
        SimFault kind;
        // The size test comes first because it makes words[1] and nums[2] exist. A count of -1 is
        // valid, so only the marker is refused.
        if (words.size() < 3 || !ParseFault(words[1], &kind) || nums[2] == -0x7FFFFFFF)
            return "error fault <n> drop|delay|corrupt|refuse <count> [<command> [<delay ms>]]";
        const int command = nums.size() > 3 ? static_cast<int>(nums[3]) : -1;
        const int delay = nums.size() > 4 ? static_cast<int>(nums[4]) : 0;
        m_pSim->AddFault(card, kind, static_cast<int>(nums[2]), command, delay);
        return "ok";
    }
    if (verb == "report") {
        uint8_t payload[CardConstants::kPayloadLen] = {};
        // The card number is one of the 40, which leaves 39 bytes for payload bytes 0 to 38.
        if (nums.size() < 2 || nums.size() > 40)
            return "error report <n> <byte0> ... (at most 39 bytes)";
        for (size_t i = 1; i < nums.size(); ++i) {
            if (nums[i] < 0 || nums[i] > 255)
                return "error report bytes are 0..255";
            payload[i - 1] = static_cast<uint8_t>(nums[i]);
        }
        m_pSim->SendReport(card, payload);
        return "ok";
    }
    if (verb == "rack") {
        // The last rack mode command as the card took it (-1: none yet) and the DSP transfers.
        const SimCardStatus st = m_pSim->GetStatus(card);
        const SimDspMemory dsp = m_pSim->GetDspMemory(card);
        out << "rack vst " << st.nRackVst << " arg " << st.nSwitchArg << " transfers " << dsp.nFullHeaders + dsp.nPartialHeaders;
        return out.str();
    }
    if (verb == "stats") {
        const SimCardStats s = m_pSim->GetStats(card);
        out << "requests " << s.nRequests << " bad " << s.nBadRequests << " answers " << s.nAnswers << " connections "
            << s.nConnections;
        return out.str();
    }
    return "error unknown command";
}
