#include "platform/framework/property_sheet.h"

#include <gtest/gtest.h>

#include "platform/framework/ddx.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"

namespace {

constexpr UINT kPageA = 9101, kPageB = 9102, kPageC = 9103;
constexpr int kValue = 1001;

// A page with one number (1..10) that counts how it was driven.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(UINT id) : CPropertyPage(id) {}
    int m_nValue = 5;
    int inits = 0, oks = 0, cancels = 0, activations = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kValue, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 10);
    }
    BOOL OnInitDialog() override {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override {
        ++activations;
        return TRUE;
    }
    void OnOK() override {
        ++oks;
        CPropertyPage::OnOK();
    }
    void OnCancel() override { ++cancels; }
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (UINT id : {kPageA, kPageB, kPageC}) {
            DialogTemplate t = dlg::ModalFrame(id, id == kPageA ? "First" : "Other", 100, 60);
            t.style = WS_CHILD | DS_CONTROL;
            t.items = {dlg::EditText(kValue, 7, 7, 40, 12)};
            RegisterDialogTemplate(t);
        }
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }
    CountingPage a{kPageA}, b{kPageB}, c{kPageC};
};

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

} // namespace

TEST_F(PropertySheetTest, PagesAreCreatedWhenFirstShownAndOnlyShownPagesStoreTheirValues) {
    CPropertySheet sheet("Sheet");
    b.m_psp.dwFlags |= PSP_USETITLE;
    b.m_psp.pszTitle = "Second";
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    EXPECT_STREQ(sheet.GetPageTitle(0), "First") << "without PSP_USETITLE the template's caption";
    EXPECT_STREQ(sheet.GetPageTitle(1), "Second");
    c.m_nValue = 7;
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(a.inits, 1);
        EXPECT_EQ(b.inits, 0) << "a page is created when it is first activated";
        ASSERT_EQ(ActiveSheetPage(d), &a);
        EXPECT_STREQ(Text(a, kValue), "5");
        TypeDlgItemText(a, kValue, "3");
        ASSERT_TRUE(SelectSheetPage(d, "Second"));
        EXPECT_EQ(a.m_nValue, 3) << "leaving a page stores its values";
        EXPECT_EQ(b.inits, 1);
        TypeDlgItemText(b, kValue, "9");
        // Page c is never shown; its control never exists, so its member cannot change.
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_nValue, 3);
    EXPECT_EQ(b.m_nValue, 9) << "OK validates the active page";
    EXPECT_EQ(c.m_nValue, 7);
    EXPECT_EQ(a.oks, 1);
    EXPECT_EQ(b.oks, 1);
    EXPECT_EQ(c.oks, 0) << "OnOK only for the pages created in this run";
    EXPECT_EQ(c.inits, 0);
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].templateId, 0u);
    EXPECT_STREQ(shown[0].caption, "Sheet");
    EXPECT_EQ(shown[1].templateId, kPageA);
    EXPECT_EQ(shown[2].templateId, kPageB);
    EXPECT_STREQ(shown[2].caption, "Second");
}

TEST_F(PropertySheetTest, AnInvalidPageKeepsItselfActiveAndTheSheetOpen) {
    CapturedMessageBoxes boxes;
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(a, kValue, "11");
        EXPECT_FALSE(SelectSheetPage(d, 1));
        EXPECT_EQ(ActiveSheetPage(d), &a);
        EXPECT_EQ(b.inits, 0);
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(static_cast<CPropertySheet&>(d).ContinueModal()) << "OK refused on the active page";
        TypeDlgItemText(a, kValue, "10");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(a.m_nValue, 10);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "Please enter an integer between 1 and 10.");
}

TEST_F(PropertySheetTest, CancelStoresNothingAndAReopenedSheetCreatesItsPagesAgain) {
    CPropertySheet sheet("Sheet", nullptr, 1);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(ActiveSheetPage(d), &b) << "the start page";
        TypeDlgItemText(b, kValue, "2");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(b.m_nValue, 5);
    EXPECT_EQ(b.cancels, 1);
    EXPECT_EQ(a.cancels, 0);
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(*ActiveSheetPage(d), kValue), "5");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(b.inits, 2);
    EXPECT_EQ(b.oks, 1);
}
