#pragma once
// The unit lists of the vibration dialogs' drop lists, in the order of the settings' unit codes.
#include <initializer_list>

class CWnd;

extern const std::initializer_list<const char*> kAccelerationUnits; // m/s², g, cm/s², mm/s²
extern const std::initializer_list<const char*> kVoltageUnits;      // mV, V
extern const std::initializer_list<const char*> kVelocityUnits;     // m/s, cm/s, mm/s
extern const std::initializer_list<const char*> kDisplacementUnits; // m, cm, mm

// Empties the drop list of the dialog and adds the units in order.
void FillUnitList(CWnd& dialog, int id, std::initializer_list<const char*> units);
