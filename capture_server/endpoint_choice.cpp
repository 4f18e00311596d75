/*
 * Settles on one capture endpoint and reports each step on the console. chooseEndpoint() tries a
 * name substring, then an endpoint id, then the role flags, and shows a numbered menu only if none
 * of these was given. The name helpers it uses print device properties as a side effect, so a
 * search or a menu also works as a device listing. The endpoint is copied into the choice, and
 * role and isDefault are set only on success.
 */
#include "capture_server/endpoint_choice.h"

#include <cstdlib>

#include "capture_server/captorel_console.h"
#include "capture_server/property_printer.h"

namespace {

constexpr unsigned kNotFound = 0x80070490;   // element not found
constexpr unsigned kInvalidArg = 0x80070057; // an index outside the list

void PrintProperties(const QvxCaptureEndpoint& e) {
    CCaptorelConsole::print("-- Properties (%u) --\n", static_cast<unsigned>(e.properties.size()));
    for (size_t i = 0; i < e.properties.size(); ++i) {
        CCaptorelConsole::print("#%u:\n", static_cast<unsigned>(i));
        CCaptorelConsole::print("%s", PropertyLine(e.properties[i]).c_str());
    }
}

// Adds the error message to getEndpointName(), which itself only returns false for a bad index.
bool NameAt(const std::vector<QvxCaptureEndpoint>& list, int index, int selector, std::string* name) {
    if (!getEndpointName(list, index, selector, name)) {
        CCaptorelConsole::print("Unable to get device %d: %x\n", index, kInvalidArg);
        return false;
    }
    return true;
}

} // namespace

bool getEndpointName(const std::vector<QvxCaptureEndpoint>& list, int index, int selector, std::string* name) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    const QvxCaptureEndpoint& e = list[static_cast<size_t>(index)];
    const QvxPropertyKey& key = selector == 1 ? QVX_PKEY_FriendlyName : QVX_PKEY_InterfaceFriendlyName;
    std::string text = "Unknown";
    // The first property with the key decides: if it is not a text, the search still ends and the
    // name remains "Unknown".
    for (const auto& p : e.properties)
        if (p.key == key) {
            if (p.type == QVX_PROP_TEXT)
                text = p.text;
            break;
        }
    // Prints on each call, so asking for both names of a device lists its properties twice.
    PrintProperties(e);
    *name = text.substr(0, 127);
    return true;
}

bool getFourthProperty(const std::vector<QvxCaptureEndpoint>& list, int index, std::string* text) {
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    const QvxCaptureEndpoint& e = list[static_cast<size_t>(index)];
    text->clear();
    // A device with fewer than four properties is no failure: the text stays empty and the result
    // is true.
    if (e.properties.size() > 3) {
        const QvxPropertyValue& p = e.properties[3];
        CCaptorelConsole::print("#%u:\n", 3u);
        CCaptorelConsole::print("%s", PropertyLine(p).c_str());
        if (p.type == QVX_PROP_TEXT)
            *text = p.text.substr(0, 1023);
    }
    return true;
}

bool chooseEndpoint(const CString& deviceSubstring, const CString& endpointId, int console, int communications,
                    int multimedia, CEndpointChoice* choice) {
    // Becomes true once a particular device is in choice->endpoint; this skips both the menu and
    // the default device.
    bool taken = false;
    if (!deviceSubstring.IsEmpty()) {
        std::vector<QvxCaptureEndpoint> list = QvxCaptureEndpoints();
        const std::string wanted = deviceSubstring.GetString();
        int match = -1;
        // Stops at the first device that matches, so list order decides between several. For each
        // one the interface name is tried first and the fourth property only if that fails.
        for (int i = 0; i < static_cast<int>(list.size()) && match < 0; ++i) {
            std::string name;
            if (!NameAt(list, i, 0, &name))
                return false;
            CCaptorelConsole::print("    %d:'%s'\n", i, name.c_str());
            // The comparison is case-sensitive and accepts the text anywhere in the name: "Mic" is
            // found in "USB Mic" but not in "USB mic".
            if (name.find(wanted) != std::string::npos) {
                match = i;
                break;
            }
            std::string fourth;
            if (!getFourthProperty(list, i, &fourth))
                return false;
            CCaptorelConsole::print("    %d:'%s'\n", i, fourth.c_str());
            if (!fourth.empty() && fourth.find(wanted) != std::string::npos)
                match = i;
        }
        if (match < 0) {
            CCaptorelConsole::print("Unable to retrieve device %d: %x\n", -1, kNotFound);
            return false;
        }
        choice->endpoint = list[static_cast<size_t>(match)];
        taken = true;
    }
    // Runs even after a substring match and overwrites that endpoint, so the id wins when both are
    // given. The substring must still have matched, because a failed search has already returned.
    if (!endpointId.IsEmpty()) {
        if (!QvxCaptureEndpointById(endpointId.GetString(), &choice->endpoint)) {
            CCaptorelConsole::print("Unable to get endpoint for endpoint %s: %x\n", endpointId.GetString(), kNotFound);
            return false;
        }
        taken = true;
    }
    if (!taken && !console && !communications && !multimedia) {
        std::vector<QvxCaptureEndpoint> list = QvxCaptureEndpoints();
        CCaptorelConsole::print("Select an output device:\n");
        CCaptorelConsole::print("    0:  Default Console Device\n");
        CCaptorelConsole::print("    1:  Default Communications Device\n");
        CCaptorelConsole::print("    2:  Default Multimedia Device\n");
        for (int j = 0; j < static_cast<int>(list.size()); ++j) {
            std::string friendly, interfaceName;
            // Both names are fetched before either is printed, so the property lists come out
            // ahead of the two menu lines.
            if (!NameAt(list, j, 1, &friendly) || !NameAt(list, j, 0, &interfaceName))
                return false;
            CCaptorelConsole::print("    %d:'%s'\n", j + 3, friendly.c_str());
            CCaptorelConsole::print("    %d:'%s'\n", j + 3, interfaceName.c_str());
        }
        std::string line;
        // The end of the input counts as an empty line and ends in the "unrecognized device index"
        // message below.
        if (!CCaptorelConsole::readLine(&line))
            line.clear();
        // Nine characters keep the number small: at most 999999999 in decimal, which fits in 32
        // bits, so strtoul cannot overflow.
        line = line.substr(0, 9);
        const char* start = line.c_str();
        while (*start == ' ' || *start == '\t')
            ++start;
        char* end = nullptr;
        // Without a leading digit strtoul is not called and end stays null, which the next test
        // reports; a sign is refused this way too. Base 0 accepts hexadecimal and octal, and text
        // after the digits is ignored, so "4abc" gives 4.
        unsigned long n = *start >= '0' && *start <= '9' ? std::strtoul(start, &end, 0) : 0;
        if (end == nullptr || end == start) {
            CCaptorelConsole::print("unrecognized device index: %s\n", line.c_str());
            return false;
        }
        if (n == 0) {
            console = 1;
        } else if (n == 1) {
            communications = 1;
        } else if (n == 2) {
            multimedia = 1;
        } else {
            // Entries 0 to 2 are the roles, and n is at least 3 here, so the subtraction cannot
            // wrap. Entering 5 gives index 2, which needs a list of at least three devices.
            unsigned long index = n - 3;
            if (index >= list.size()) {
                CCaptorelConsole::print("Unable to retrieve device %d: %x\n", static_cast<int>(index), kInvalidArg);
                return false;
            }
            choice->endpoint = list[index];
            taken = true;
        }
    }
    // A particular device leaves choice->role as it was; only the default path below sets it.
    if (taken) {
        choice->isDefault = false;
        return true;
    }
    int role = CAPTOREL_ROLE_CONSOLE;
    // If several flags are set, console goes before communications and communications before
    // multimedia.
    if (console)
        role = CAPTOREL_ROLE_CONSOLE;
    else if (communications)
        role = CAPTOREL_ROLE_COMMUNICATIONS;
    else if (multimedia)
        role = CAPTOREL_ROLE_MULTIMEDIA;
    // The role does not influence which device is fetched; it is only used in the message and
    // recorded in the choice.
    if (!QvxDefaultCaptureEndpoint(&choice->endpoint)) {
        CCaptorelConsole::print("Unable to get default device for role %d: %x\n", role, kNotFound);
        return false;
    }
    choice->role = role;
    choice->isDefault = true;
    return true;
}
