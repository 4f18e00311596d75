/*
 * Stores the pointer as given; a later call replaces it, and passing null uninstalls it.
 */
#include "view/view_speech_neighbour.h"

namespace {
CViewSpeechNeighbour* g_neighbour = nullptr;
} // namespace

CViewSpeechNeighbour* GetViewSpeechNeighbour() {
    return g_neighbour;
}

void SetViewSpeechNeighbour(CViewSpeechNeighbour* neighbour) {
    g_neighbour = neighbour;
}
