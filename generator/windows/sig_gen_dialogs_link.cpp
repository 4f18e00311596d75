#include "generator/windows/sig_gen_dialogs_link.h"

#include <atomic>

namespace {
std::atomic<CSigGenDialogsLink*> g_link{nullptr};
}

CSigGenDialogsLink* GetSigGenDialogsLink() {
    return g_link.load();
}

CSigGenDialogsLink* SetSigGenDialogsLink(CSigGenDialogsLink* link) {
    return g_link.exchange(link);
}
