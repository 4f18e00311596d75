/*
 * Keeps a single process-wide link pointer, null until set; the setter stores it without taking
 * ownership.
 */
#include "room/windows/background_level_link.h"

namespace {

CBackgroundLevelLink*& Link() {
    static CBackgroundLevelLink* link = nullptr;
    return link;
}

} // namespace

CBackgroundLevelLink* GetBackgroundLevelLink() {
    return Link();
}

void SetBackgroundLevelLink(CBackgroundLevelLink* link) {
    Link() = link;
}
