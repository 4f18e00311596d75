#include "room/stipa_install.h"

#include "engine/sound_in.h"
#include "room/stipa_analyzer.h"
#include "room/wizard_stipa_settings.h"

CSTIPAanalyzer& GetSTIPAAnalyzer() {
    static CSTIPAanalyzer analyzer;
    return analyzer;
}

CWizardSTIPA_settings& GetWizardSTIPASettings() {
    static CWizardSTIPA_settings settings;
    return settings;
}

void InstallSTIPAAnalyzer(CSoundIn* engine) {
    if (engine)
        engine->m_pSTIPA = &GetSTIPAAnalyzer();
}

void RemoveSTIPAAnalyzer(CSoundIn* engine) {
    if (engine && engine->m_pSTIPA == &GetSTIPAAnalyzer()) {
        GetSTIPAAnalyzer().WaitIdle();
        engine->m_pSTIPA = nullptr;
    }
}
