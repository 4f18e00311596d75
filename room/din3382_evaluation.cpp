#include "room/din3382_evaluation.h"

#include <atomic>

namespace {

std::atomic<DIN3382EvaluationFunc> g_evaluation{nullptr};

} // namespace

DIN3382EvaluationFunc GetDIN3382Evaluation() {
    return g_evaluation.load();
}

void SetDIN3382Evaluation(DIN3382EvaluationFunc evaluation) {
    g_evaluation.store(evaluation);
}
