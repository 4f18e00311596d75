/*
 * Tests the results list, which fetches its cells through a callback and puts them on the
 * clipboard as tab-separated text. Fill connects the dialog to the callback, then the text is
 * checked through the Copy button or directly from BuildText. The decimal sign depends on a global
 * flag, which the fixture saves and restores around each test.
 */
#include "dialogs/entry/results_list_dlg.h"

#include <gtest/gtest.h>

#include "common/clipboard_text.h"
#include "common/decimal_comma.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Curve c at marker r: (c + 1) * 10 + r; the x value of marker r is 1000 + r.
double Value(void* context, int column, int row) {
    if (context)
        return *static_cast<double*>(context);
    return column < 0 ? 1000 + row : (column + 1) * 10 + row;
}

class ResultsListDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        GetLangString(1000111); // the text table sets the decimal comma when it is made
        // Must follow the text lookup, which may set the flag; saved earlier, the value could be
        // out of date.
        m_comma = g_bDecimalComma;
    }
    void TearDown() override {
        g_bDecimalComma = m_comma;
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    void Fill(CResultsListDlg& dlg, void* context = nullptr) {
        dlg.m_nColumnCount = 2;
        dlg.m_strNames[0] = "CH1";
        dlg.m_strNames[1] = "CH2";
        dlg.m_nRowCount = 3;
        dlg.m_pfnValue = &Value;
        dlg.m_pContext = context;
    }
    int m_comma = 0;
};

} // namespace

TEST_F(ResultsListDlgTest, CopiesRowsOrTransposedColumnsToTheClipboard) {
    g_bDecimalComma = 0;
    CResultsListDlg dlg;
    Fill(dlg);
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_RESULTS_COPY);
        EXPECT_STREQ(GetClipboardText(), "1000.000000\t10.000000\t20.000000\t\n"
                                         "1001.000000\t11.000000\t21.000000\t\n"
                                         "1002.000000\t12.000000\t22.000000\t\n");
        // Transposed, the x values form the first line and each curve gets a line of its own.
        // Every cell ends in a tab, including the last one before the line break.
        ClickDlgButton(d, IDC_RESULTS_TRANSPOSE);
        ClickDlgButton(d, IDC_RESULTS_COPY);
        EXPECT_STREQ(GetClipboardText(), "1000.000000\t1001.000000\t1002.000000\t\n"
                                         "10.000000\t11.000000\t12.000000\t\n"
                                         "20.000000\t21.000000\t22.000000\t\n");
        CWnd* list = d.GetDlgItem(IDC_RESULTS_LIST);
        ASSERT_NE(list, nullptr);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bTranspose, 1);
}

TEST_F(ResultsListDlgTest, CellsTakeTheDecimalCommaAndHugeValuesAreCopiedWhole) {
    g_bDecimalComma = 1;
    double v = 1.5;
    CResultsListDlg dlg;
    Fill(dlg, &v);
    // With no curves the x column is still written, so one row yields a single cell.
    dlg.m_nColumnCount = 0;
    dlg.m_nRowCount = 1;
    EXPECT_STREQ(dlg.BuildText(FALSE), "1,500000\t\n");
    g_bDecimalComma = 0;
    v = 1e30;
    // Sets the counts back to two curves and three rows, which gives three lines of three cells.
    Fill(dlg, &v);
    CString text = dlg.BuildText(FALSE);
    CString cell;
    cell.Format("%f\t", 1e30);
    // 1e30 has 31 digits before the point; with the point, six decimals and the tab that makes 39
    // characters.
    EXPECT_EQ(cell.GetLength(), 39);
    EXPECT_STREQ(text, cell + cell + cell + "\n" + cell + cell + cell + "\n" + cell + cell + cell + "\n");
}
