#pragma once
// Captorel's console: everything it prints and the one line it may read. Tests put their own ends on it.
#include <functional>
#include <string>

class CCaptorelConsole {
public:
    typedef std::function<void(const std::string&)> Writer;
    // Fills the line (without its end); false at the end of the input.
    typedef std::function<bool(std::string*)> Reader;

    // printf-formatted, written at once.
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static bool readLine(std::string* line);
    // Null: standard output and standard input again. Return the ends they replace.
    static Writer setWriter(Writer writer);
    static Reader setReader(Reader reader);
};
