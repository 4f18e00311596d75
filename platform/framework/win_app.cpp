#include "platform/framework/win_app.h"

#include "platform/framework/doc_template.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp(const char* appName) : m_strAppName(appName) {
    if (!g_app)
        g_app = this;
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : m_templates)
        delete t;
    if (g_app == this)
        g_app = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const { return qvx::FirstPosition(m_templates); }

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return qvx::NextAt(m_templates, pos); }
