#pragma once
// The program's one debug-output function, formatted like printf.

// Formats into a buffer of 512 bytes (longer texts are cut) and hands the text to the debug
// output as it is: callers begin with the class and method name and end with "\n".
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The engine's name for the same function.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
