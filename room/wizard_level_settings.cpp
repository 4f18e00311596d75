/*
 * Gives a room-manager record the fixed names and kind of the level measurement, writes its
 * switches to an INI section and hands out one instance for the whole program.
 */
#include "room/wizard_level_settings.h"

#include "common/ini_writer.h"
#include "platform/system/profile.h"

CWizardLevel_settings::CWizardLevel_settings() {
    m_strMeasurementList = "measurements.spl";
    m_strReportPage = "SPLviewer.htm";
    m_nWizardKind = 10;
    m_bUseManager = 1;
}

CString CWizardLevel_settings::SectionName(const CString& prefix) {
    return prefix.IsEmpty() ? CString("Wizard Level") : prefix + ".Wizard Level";
}

void CWizardLevel_settings::Save(CString path, CString prefix) const {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    const CString section = SectionName(prefix);
    ini.WriteInt(section, "Skip settings dialogs", m_bSkipParameters);
    ini.WriteInt(section, "Skip validation", m_bSkipLevelling);
    ini.WriteInt(section, "Use room manager", m_bUseManager);
    ini.WriteString(section, "Measurement name", m_strMeasurementName);
}

CWizardLevel_settings& GetLevelWizardSettings() {
    // Built on the first call and returned again on later ones, so a change through the reference
    // is seen by the next caller.
    static CWizardLevel_settings wizard;
    return wizard;
}
