#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/framework/view.h"
#include "platform/graphics/dc.h"
#include "tests/support/temp_dir.h"

namespace {

class PrintedView : public CView {
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
    void OnDraw(CDC* pDC) override { pDC->TextOut(100, 100, CString("page")); }
};

std::string Head(const std::string& path) {
    char buf[5] = {0};
    size_t n = 0;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        n = fread(buf, 1, sizeof buf, f);
        fclose(f);
    }
    return std::string(buf, n);
}

TEST(ViewPrint, ThePrintDialogsNextStepComesOnceThePageIsWritten) {
    TempDir dir("view-print-");
    const std::string page = dir.file("page.pdf");
    std::vector<std::string> handed;
    PrintDialogResponder old = SetPrintDialogResponder([&](const PrintDialogRequest&) {
        PrintDialogAnswer a;
        a.ok = true;
        a.path = page.c_str();
        a.printed = [&](const CString& path) { handed.push_back(Head(path.GetString())); };
        return a;
    });
    PrintedView view;
    view.OnFilePrint();
    EXPECT_EQ(handed, (std::vector<std::string>{"%PDF-"})) << "called once, with the page written";
    // A dialog whose file is the result has no next step.
    SetPrintDialogResponder([&](const PrintDialogRequest&) {
        PrintDialogAnswer a;
        a.ok = true;
        a.path = dir.file("second.pdf").c_str();
        return a;
    });
    view.OnFilePrint();
    EXPECT_EQ(Head(dir.file("second.pdf")), "%PDF-");
    EXPECT_EQ(handed.size(), 1u);
    SetPrintDialogResponder(old);
}

} // namespace
