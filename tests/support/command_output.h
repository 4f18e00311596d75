#pragma once
// Runs a command line of the tests' own (sox, lame, mpg123 ...) and returns what it printed on
// standard output and standard error.
#include <cstdio>
#include <string>

inline std::string RunCommand(const std::string& cmd) {
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}
