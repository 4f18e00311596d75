#pragma once
// The application's eight axis-range presets: frequency, level in dB, linear level, the two axes of
// the recorded-file charts (kept in memory only) and the three vibration quantities. Each stored slot
// is one INI section named <base><suffix>; the base is "Axis ranges", or "<prefix>.Axis ranges".
#include "platform/base/cstring.h"
#include "settings/axis_range_preset.h"

class CAxisRangePresets {
public:
    enum { COUNT = 8 };
    CAxisRangePresets();

    // Slots 0, 1 and 2, then the vibration slots with the same base.
    void load(const CString& file, const CString& prefix);
    // Slots 0, 1 and 2 only.
    void save(const CString& file, const CString& prefix) const;
    // Removes the six stored sections from the file; the values in memory stay.
    void reset(const CString& file, const CString& prefix) const;
    // Slots 5, 6 and 7; an empty base stands for "Axis ranges".
    void loadVibro(const CString& file, const CString& base);
    void saveVibro(const CString& file, const CString& base) const;

    static CString Base(const CString& prefix);

    CAxisRangePreset m_presets[COUNT];
};
