#pragma once
// The console lines of the endpoint listing: one line per property by its value type, the wave-format
// blob of the format keys field by field, other blobs as hex lines of eight bytes.
#include <cstddef>
#include <string>

#include "platform/audio/capture_endpoints.h"

std::string PropertyLine(const QvxPropertyValue& value);
// The blob of n bytes as a wave format; every size is checked before a field is read.
std::string WaveFormatBlobText(const unsigned char* blob, size_t n);
std::string HexLines(const unsigned char* bytes, size_t n);
