// The I/O program's stand-in for the tests: appends its arguments, joined by "|", as one line to the
// file named like the program with ".args" added.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string log = std::string(argv[0]) + ".args";
    FILE* f = std::fopen(log.c_str(), "a");
    if (!f)
        return 1;
    for (int i = 1; i < argc; ++i)
        std::fprintf(f, i > 1 ? "|%s" : "%s", argv[i]);
    std::fprintf(f, "\n");
    std::fclose(f);
    return 7; // an exit code nobody looks at
}
