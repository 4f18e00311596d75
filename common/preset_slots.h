#pragma once
// The user's ten presets: registry keys "config\Preset1" .. "config\Preset10" below the program's key,
// each with the menu text "name" and the settings file "Filename".
#include "platform/base/cstring.h"

constexpr int kPresetSlots = 10;

// The name of slot 1 .. 10; "Preset %i" when none is stored or the key cannot be opened.
CString ReadPresetName(int slot);
// The settings file of slot 1 .. 10; "" when none is stored.
CString ReadPresetFile(int slot);
// Stores both values of slot 1 .. 10; false when the key cannot be written.
bool WritePreset(int slot, const CString& name, const CString& file);
