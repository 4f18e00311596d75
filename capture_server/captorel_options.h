#pragma once
// Captorel's command line: eleven switches, each "-" or "/" and a name compared without regard to case
// over the name's length; a value follows ":" or is the next argument.
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "remote/audio_pipe.h"

class CCaptorelOptions {
public:
    static constexpr int kDefaultPort = kCaptureServerPort;

    // Parses argv[1] .. argv[argc - 1]; on failure the message (as printed) is in *message and the
    // result is false.
    bool parse(const std::vector<std::string>& args, std::string* message);
    // "Usage: …" with every switch and its help text.
    static std::string usage(const std::string& program);
    // How many of console, communications, multimedia and an endpoint id are given.
    int roleChoices() const;

    int m_help = 0;
    int m_noMmcss = 0;
    int m_console = 0;
    int m_communications = 0;
    int m_multimedia = 0;
    bool m_endpointGiven = false; // the switch appeared, with or without a value
    CString m_endpointId;         // empty: none
    int m_port = kDefaultPort;
    CString m_deviceSubstring; // empty: none
    CString m_palvexPath;      // empty: none
};

// An unsigned number with C prefixes (decimal, 0x hexadecimal, leading 0 octal) and nothing but white
// space behind it; false for anything else and for values beyond 32 bits.
bool ParseCaptorelUnsigned(const std::string& text, unsigned long* value);
