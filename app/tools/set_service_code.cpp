// Sets the service access code of an installation: reads the code from standard input (never from the
// command line, which other users can see) and stores only its salted hash in the installation's
// default.cal (section "Service", value "Access code hash"), by default the one beside this tool. With
// --analyzer first it sets the production test's analyzer passcode instead ("Analyzer code hash").
#include <cstdio>
#include <cstring>

#include "common/ini_writer.h"
#include "platform/system/owner_only_file.h"
#include "platform/system/password_hash.h"
#include "platform/system/special_folders.h"

int main(int argc, char** argv) {
    const bool analyzer = argc > 1 && std::strcmp(argv[1], "--analyzer") == 0;
    if (analyzer) {
        --argc;
        ++argv;
    }
    const CString file = argc > 1 ? CString(argv[1]) : GetModuleFolder() + "/default.cal";
    char line[256] = {};
    if (!std::fgets(line, sizeof line, stdin)) {
        std::fprintf(stderr, "qvx_set_service_code: no code on standard input\n");
        return 2;
    }
    line[std::strcspn(line, "\r\n")] = '\0';
    const CString hash = line[0] ? HashPassword(line) : CString();
    explicit_bzero(line, sizeof line);
    if (hash.IsEmpty()) {
        std::fprintf(stderr, "qvx_set_service_code: an empty code or no hash could be made\n");
        return 1;
    }
    // The hash is a secret: the file holding it is the user's own (replacing it keeps the mode).
    if (!MakeFileOwnerOnly(file.GetString())) {
        std::fprintf(stderr, "qvx_set_service_code: %s cannot be made readable by its owner only\n",
                     file.GetString());
        return 1;
    }
    CIniWriter(file).WriteString("Service", analyzer ? "Analyzer code hash" : "Access code hash", hash);
    return 0;
}
