#pragma once
// The three name tables of the property printout: wave format tags, sub-format GUIDs and the layer's
// property keys. "Unrecognized" (tags, sub-formats) or an empty text (keys) for what they do not hold.
#include <string>

#include "platform/audio/capture_endpoints.h"

std::string FormatTagName(unsigned tag);
std::string SubFormatName(const GUID& subFormat);
std::string PropertyKeyName(const QvxPropertyKey& key);
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
std::string GuidText(const GUID& g);
