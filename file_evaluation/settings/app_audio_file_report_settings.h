#pragma once
// The application's own audio-file report settings, which analysers use when told to. The application
// installs its record at start-up; until then there is none and every analyser keeps its own.
#include "file_evaluation/settings/audio_file_report_settings.h"

CAudioFileReport_settings* GetAppAudioFileReportSettings();
void SetAppAudioFileReportSettings(CAudioFileReport_settings* settings);
