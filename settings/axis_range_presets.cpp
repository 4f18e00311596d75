#include "settings/axis_range_presets.h"

#include "platform/system/profile.h"

namespace {

const char* const kMainSuffixes[3] = {".Frequency", ".SPL DB", ".Level linear"};
const char* const kVibroSuffixes[3] = {".Level Vibro A", ".Level Vibro V", ".Level Vibro S"};
constexpr int kFirstVibroSlot = 5;

CString VibroBase(const CString& base) {
    return base.IsEmpty() ? CString("Axis ranges") : base;
}

} // namespace

CAxisRangePresets::CAxisRangePresets() {
    m_presets[3].m_spare2 = 1;
}

CString CAxisRangePresets::Base(const CString& prefix) {
    return prefix.IsEmpty() ? CString("Axis ranges") : prefix + ".Axis ranges";
}

void CAxisRangePresets::load(const CString& file, const CString& prefix) {
    const CString base = Base(prefix);
    for (int i = 0; i < 3; ++i)
        m_presets[i].load(file, base + kMainSuffixes[i]);
    loadVibro(file, base);
}

void CAxisRangePresets::save(const CString& file, const CString& prefix) const {
    const CString base = Base(prefix);
    for (int i = 0; i < 3; ++i)
        m_presets[i].save(file, base + kMainSuffixes[i]);
}

void CAxisRangePresets::reset(const CString& file, const CString& prefix) const {
    const CString base = Base(prefix);
    for (const char* const* suffixes : {kMainSuffixes, kVibroSuffixes})
        for (int i = 0; i < 3; ++i)
            WritePrivateProfileString(base + suffixes[i], nullptr, nullptr, file);
}

void CAxisRangePresets::loadVibro(const CString& file, const CString& base) {
    const CString b = VibroBase(base);
    for (int i = 0; i < 3; ++i)
        m_presets[kFirstVibroSlot + i].load(file, b + kVibroSuffixes[i]);
}

void CAxisRangePresets::saveVibro(const CString& file, const CString& base) const {
    const CString b = VibroBase(base);
    for (int i = 0; i < 3; ++i)
        m_presets[kFirstVibroSlot + i].save(file, b + kVibroSuffixes[i]);
}
