/*
 * Routes console text and input either to replaceable function objects or to the standard streams.
 * One mutex guards both function objects, and the setters swap them under it.
 */
#include "capture_server/captorel_console.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "platform/base/cstring.h"

namespace {

std::mutex g_lock;
CCaptorelConsole::Writer g_writer;
CCaptorelConsole::Reader g_reader;

} // namespace

void CCaptorelConsole::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatToStdString(format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_writer) {
        // The writer runs with g_lock held, which keeps texts from several threads whole and in
        // sequence; a writer must therefore not call print() or a setter itself.
        g_writer(text);
        return;
    }
    fputs(text.c_str(), stdout);
    fflush(stdout);
}

bool CCaptorelConsole::readLine(std::string* line) {
    Reader reader;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Only the copy is made under the lock. Reading may block for long, and print() on other
        // threads must not wait for it.
        reader = g_reader;
    }
    if (reader)
        return reader(line);
    return static_cast<bool>(std::getline(std::cin, *line));
}

CCaptorelConsole::Writer CCaptorelConsole::setWriter(Writer writer) {
    std::lock_guard<std::mutex> guard(g_lock);
    Writer old = g_writer;
    g_writer = std::move(writer);
    return old;
}

CCaptorelConsole::Reader CCaptorelConsole::setReader(Reader reader) {
    std::lock_guard<std::mutex> guard(g_lock);
    Reader old = g_reader;
    g_reader = std::move(reader);
    return old;
}
