/*
 * Hands out the installed file-evaluation object, or null; its lifetime stays with whoever
 * installed it.
 */
#include "view/view_file_evaluation_neighbour.h"

namespace {
CViewFileEvaluationNeighbour* g_neighbour = nullptr;
}

CViewFileEvaluationNeighbour* GetViewFileEvaluationNeighbour() {
    return g_neighbour;
}

void SetViewFileEvaluationNeighbour(CViewFileEvaluationNeighbour* neighbour) {
    g_neighbour = neighbour;
}
