#include "noise_reports/records/level_summary.h"

#include <cmath>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"

void CLevelSummary::reset() {
    LAEQ = LCEQ = LZEQ = LAFMAX = LAFTEQ = CPEAK = LASMAX = -1.0;
}

void CLevelSummary::save(CString path, CString section) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const struct {
        const char* key;
        double value;
    } pairs[] = {{"LAEQ", LAEQ},     {"LCEQ", LCEQ},   {"LZEQ", LZEQ},    {"LAFMAX", LAFMAX},
                 {"LASMAX", LASMAX}, {"CPEAK", CPEAK}, {"LAFTEQ", LAFTEQ}};
    for (const auto& p : pairs) {
        ini.WriteDouble(section, p.key, p.value);
        ini.WriteDouble(section, (CString(p.key) + " dB").GetString(),
                        p.value > 0.0 ? 20.0 * std::log10(p.value) : kIniFloorDB);
    }
}

void CLevelSummary::load(CString path, CString section) {
    reset();
    CIniReader ini(path);
    LAEQ = ini.ReadDouble(section, "LAEQ", LAEQ);
    LCEQ = ini.ReadDouble(section, "LCEQ", LCEQ);
    LZEQ = ini.ReadDouble(section, "LZEQ", LZEQ);
    LAFMAX = ini.ReadDouble(section, "LAFMAX", LAFMAX);
    LASMAX = ini.ReadDouble(section, "LASMAX", LASMAX);
    CPEAK = ini.ReadDouble(section, "CPEAK", CPEAK);
    LAFTEQ = ini.ReadDouble(section, "LAFTEQ", LAFTEQ);
}
