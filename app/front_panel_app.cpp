#include "app/front_panel_app.h"

namespace {
CFrontPanelApp* g_app = nullptr;
} // namespace

CFrontPanelApp* GetFrontPanelApp() {
    return g_app;
}

void SetFrontPanelApp(CFrontPanelApp* app) {
    g_app = app;
}
