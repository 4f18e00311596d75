#pragma once
// The block path's debug dumps: raw 4-byte floats appended to a file in the working folder, without a
// header. A file that cannot be opened is skipped silently (the capture thread shows no boxes).

void AppendRawFloats(const char* name, const float* values, long long count);
