/*
 * Keeps the installed entry in an atomic, so installing and reading need no lock.
 */
#include "logging/spl_report_entry.h"

#include <atomic>

namespace {

std::atomic<SplReportEntry> g_entry{nullptr};

} // namespace

SplReportEntry GetSplReportEntry() {
    return g_entry.load();
}

void SetSplReportEntry(SplReportEntry entry) {
    g_entry = entry;
}
