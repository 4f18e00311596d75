#pragma once
// The application object: one per program, holding the document templates.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/cmd_target.h"
#include "platform/framework/position.h"

class CDocTemplate;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    // The application owns its templates from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;

    CString m_strAppName;

private:
    std::vector<CDocTemplate*> m_templates;
};

// The program's application object, or null while there is none.
CWinApp* AfxGetApp();
