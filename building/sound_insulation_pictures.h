#pragma once
// The pictures of the sound insulation dialogs: the edit symbol of the spectrum buttons, the partition
// between the two rooms and the tapping machine on a floor.
#include "platform/system/window_api.h"

constexpr UINT IDB_INSULATION_PARTITION = 1505; // 58 x 237
constexpr UINT IDB_INSULATION_EDIT = 1506;      // 29 x 27
constexpr UINT IDB_INSULATION_TAPPING = 1508;   // 191 x 76

// Registers the three bitmap resources (once).
void RegisterSoundInsulationPictures();
