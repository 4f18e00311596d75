#pragma once
// The program's one STIPA analyser and the record of its measurements, and their place in the engine.
class CSoundIn;
class CSTIPAanalyzer;
class CWizardSTIPA_settings;

CSTIPAanalyzer& GetSTIPAAnalyzer();
CWizardSTIPA_settings& GetWizardSTIPASettings();
// The engine feeds the analyser from now on (a null engine changes nothing).
void InstallSTIPAAnalyzer(CSoundIn* engine);
// Takes the analyser out of the engine again when it is the installed one.
void RemoveSTIPAAnalyzer(CSoundIn* engine);
