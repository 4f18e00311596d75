#pragma once
// Text for the standard PDF fonts, which are set in WinAnsiEncoding (Windows-1252).
#include <string>

// Converts UTF-8 text to Windows-1252. Characters the code page lacks become '?'; bytes that are
// not valid UTF-8 are taken as Windows-1252 already (data files of older versions).
std::string Utf8ToWin1252(const char* text);

// Number of characters of a UTF-8 text, counted as Utf8ToWin1252 counts them (one per code point,
// one per byte that is not valid UTF-8).
int Utf8CharCount(const char* text);

// The byte length of the first maxChars characters of a UTF-8 text (never splits a character).
int Utf8PrefixBytes(const char* text, int maxChars);
