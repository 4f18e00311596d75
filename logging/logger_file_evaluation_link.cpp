#include "logging/logger_file_evaluation_link.h"

#include <atomic>

namespace {
// Read on the trigger work thread, installed on the main thread.
std::atomic<CLoggerFileEvaluationLink*> g_link{nullptr};
} // namespace

CLoggerFileEvaluationLink* GetLoggerFileEvaluationLink() {
    return g_link.load();
}

void SetLoggerFileEvaluationLink(CLoggerFileEvaluationLink* link) {
    g_link.store(link);
}
