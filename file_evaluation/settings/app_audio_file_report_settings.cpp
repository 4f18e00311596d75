/*
 * Keeps one process-wide settings pointer in an atomic, so that it can be installed and read on
 * different threads; the record behind it is neither owned nor locked here.
 */
#include "file_evaluation/settings/app_audio_file_report_settings.h"

#include <atomic>

namespace {
std::atomic<CAudioFileReport_settings*> g_settings{nullptr};
}

CAudioFileReport_settings* GetAppAudioFileReportSettings() {
    return g_settings.load();
}

void SetAppAudioFileReportSettings(CAudioFileReport_settings* settings) {
    g_settings.store(settings);
}
