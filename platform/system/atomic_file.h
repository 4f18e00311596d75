#pragma once
// Replacing a file as a whole: the data goes to a temporary file in the same folder, which is then renamed
// over the target, so that a reader sees either the old or the new content, never a half-written one.
#include <string>

// Returns 0 on success, else the errno of the failure (the target is then unchanged).
// With sync the data is flushed to the disk before the rename.
int WriteFileAtomically(const std::string& path, const std::string& data, bool sync);
// Reads the whole file; false when it cannot be opened or read (errno in *err when given).
bool ReadWholeFile(const std::string& path, std::string& data, int* err = nullptr);
