/*
 * Holds one shared pointer to the installed save link; it stays null until set and is not owned.
 */
#include "room/windows/chirp_level_save_link.h"

namespace {

CChirpLevelSaveLink*& Link() {
    static CChirpLevelSaveLink* link = nullptr;
    return link;
}

} // namespace

CChirpLevelSaveLink* GetChirpLevelSaveLink() {
    return Link();
}

void SetChirpLevelSaveLink(CChirpLevelSaveLink* link) {
    Link() = link;
}
