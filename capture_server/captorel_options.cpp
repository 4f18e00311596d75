/*
 * Turns the argument list into option members with the help of one switch table. parse() looks
 * each switch up through Match(), fetches a value if its kind takes one, and stores the result by
 * table position; usage() prints the same table. Conflicts between the device choices are not
 * judged in parse(): the caller asks roleChoices() afterwards.
 */
#include "capture_server/captorel_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

enum Kind { FLAG, INTEGER, TEXT };

struct Switch {
    const char* name;
    const char* help;
    Kind kind;
    bool optional; // the value may be left out
};

// The position in this table is the case number in parse(), so inserting or moving a row means
// renumbering the cases there.
const Switch kSwitches[] = {
    {"?", "Print this help", FLAG, false},
    {"h", "Print this help", FLAG, false},
    {"m", "Disable the use of MMCSS", FLAG, false},
    {"console", "Use the default console device", FLAG, false},
    {"communications", "Use the default communications device", FLAG, false},
    {"multimedia", "Use the default multimedia device", FLAG, false},
    {"endpoint", "Use the specified endpoint ID", TEXT, true},
    {"port", "TCP port", INTEGER, false},
    {"DC", "Capture Device Substring", TEXT, false},
    {"dev", "Capture Device Substring", TEXT, false},
    {"palvex", "Palvex full path", TEXT, false},
};

bool IsSwitch(const std::string& a) {
    return !a.empty() && (a[0] == '-' || a[0] == '/');
}

// The switch the text after the prefix names, or -1.
int Match(const std::string& body) {
    // The name must be followed by the end or a colon, so a short name does not catch a longer
    // one. "PORT:8000" matches "port", "ports" matches nothing, and "multimedia" is not taken for
    // "m".
    for (int i = 0; i < static_cast<int>(sizeof kSwitches / sizeof kSwitches[0]); ++i) {
        const std::string name = kSwitches[i].name;
        if (body.size() < name.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(body[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same && (body.size() == name.size() || body[name.size()] == ':'))
            return i;
    }
    return -1;
}

} // namespace

bool ParseCaptorelUnsigned(const std::string& text, unsigned long* value) {
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t')
        ++s;
    // strtoull would accept a sign and turn "-1" into a huge value; demanding a digit first rules
    // that out.
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 picks the base from the prefix: "0x10" is 16 and "010" is 8. "08" stops after the 0,
    // and the leftover 8 makes the check below reject it.
    unsigned long long v = std::strtoull(s, &end, 0);
    if (errno != 0 || end == s || v > 0xFFFFFFFFull)
        return false;
    for (const char* p = end; *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    *value = static_cast<unsigned long>(v);
    return true;
}

bool CCaptorelOptions::parse(const std::vector<std::string>& args, std::string* message) {
    // Starts at 1 because args[0] is the program name. An argument that is neither a switch nor a
    // switch's value is skipped without a message.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!IsSwitch(a))
            continue;
        int which = Match(a.substr(1));
        if (which < 0) {
            *message = "unrecognized switch: " + a;
            return false;
        }
        const Switch& sw = kSwitches[which];
        std::string value;
        bool hasValue = false;
        if (sw.kind != FLAG) {
            // Index of the character after the prefix and the name: for "-port:80" it is 5, the
            // colon, and the value is "80".
            size_t colon = 1 + std::string(sw.name).size();
            if (colon < a.size() && a[colon] == ':') {
                value = a.substr(colon + 1);
                hasValue = true;
            } else if (i + 1 < args.size() && !(sw.optional && IsSwitch(args[i + 1]))) {
                // Advancing i consumes the argument, so it is not parsed as a switch. A required
                // value is taken even if it starts with "-" or "/", which lets "-palvex
                // /some/path" work; for the optional endpoint value such an argument counts as the
                // next switch, and only the colon form can pass it.
                value = args[++i];
                hasValue = true;
            } else if (!sw.optional) {
                *message = std::string("Invalid command line argument parsing option ") + sw.name + "\n";
                return false;
            }
        }
        switch (which) {
        case 0:
        case 1:
            m_help = 1;
            break;
        case 2:
            m_noMmcss = 1;
            break;
        case 3:
            m_console = 1;
            break;
        case 4:
            m_communications = 1;
            break;
        case 5:
            m_multimedia = 1;
            break;
        case 6:
            m_endpointGiven = true;
            // Without a value the id stays empty, so roleChoices() does not count the switch and
            // the endpoint choice treats it as not given.
            m_endpointId = hasValue ? value.c_str() : "";
            break;
        case 7: {
            unsigned long port = 0;
            // A port is 1 .. 65535: a larger number would bind another port.
            if (!ParseCaptorelUnsigned(value, &port) || port == 0 || port > 65535) {
                *message = std::string("Command line switch ") + sw.name + " expected an integer value, received " +
                           value;
                return false;
            }
            m_port = static_cast<int>(port);
            break;
        }
        case 8:
        case 9:
            m_deviceSubstring = value.c_str();
            break;
        case 10:
            m_palvexPath = value.c_str();
            break;
        default:
            break;
        }
    }
    return true;
}

std::string CCaptorelOptions::usage(const std::string& program) {
    std::string text = "Usage: " + program + " [-/][Switch][:][Value]\n\n";
    text += "Where Switch is one of the following: \n";
    for (const Switch& s : kSwitches)
        text += std::string("    -") + s.name + ": " + s.help + "\n";
    return text;
}

int CCaptorelOptions::roleChoices() const {
    // The endpoint id counts as a choice beside the three roles, so an id together with a role
    // also gives more than 1.
    return (m_console ? 1 : 0) + (m_communications ? 1 : 0) + (m_multimedia ? 1 : 0) + (m_endpointId.IsEmpty() ? 0 : 1);
}
