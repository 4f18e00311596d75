/*
 * Tests the dialog that picks a quantity, a weighting and a frequency band from a logger
 * recording. FakeLogger stands in for the recording, and the dialog reads its lists, block count
 * and start time through m_pLogger. The codes used here run from 8192 to 8212 in the order of the
 * full type list. On OK the list choices become a code, a weighting and a frequency in the
 * dialog's members, unless the recording does not suit the clock maximum.
 */
#include "dialogs/spl_viewer_select_results_dlg.h"

#include <vector>

#include "common/text_format.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/measurement_points_memory.h"
#include "platform/framework/combo_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

// Widebands Z, A and C; the third octaves 25 Hz ... 10 kHz; 360 blocks of 10 s from 1 May 2024 13:00.
class FakeLogger : public CMeasurementPointsMemory {
public:
    int64_t GetMemoryNeed(int, bool) const override { return 0; }
    int GetWidebandCount() const override { return 3; }
    // Weighting codes are 0 for Z, 1 for A and 2 for C; an index outside the list also gives 0.
    int GetWidebandWeighting(int index) const override { return index == 1 ? 1 : index == 2 ? 2 : 0; }
    int GetBandCount() const override { return static_cast<int>(centres.size()); }
    // Not range-checked, so callers must stay below GetBandCount.
    double GetBandCentre(int index) const override { return centres[static_cast<size_t>(index)]; }
    int64_t GetBlockCount() const override { return blocks; }
    double GetBlockInterval() const override { return interval; }
    CTime GetStartTime() const override { return CTime(2024, 5, 1, 13, 0, 0); }

    std::vector<double> centres = {25,  31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,  315,  400, 500,
                                   630, 800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};
    // These two can be changed by a test before the dialog opens; their product is the length of
    // the recording, 360 * 10 s = 1 hour by default.
    int64_t blocks = 360;
    double interval = 10.0;
};

class SplViewerSelectResultsDlgTest : public SetupDialogTest {
protected:
    // Collects the texts of a combo box in list order. A missing control gives an empty vector,
    // because the loop condition tests the pointer first.
    static std::vector<CString> Entries(CWnd& d, int id) {
        std::vector<CString> out;
        auto* box = static_cast<CComboBox*>(d.GetDlgItem(id));
        for (int i = 0; box && i < box->GetCount(); ++i) {
            CString t;
            box->GetLBText(i, t);
            out.push_back(t);
        }
        return out;
    }
    // Unlike Entries this does not test the pointer, so the id must belong to an existing combo
    // box.
    static int Selection(CWnd& d, int id) { return static_cast<CComboBox*>(d.GetDlgItem(id))->GetCurSel(); }
    FakeLogger logger;
};

} // namespace

TEST_F(SplViewerSelectResultsDlgTest, TheListsAndTheRecordingFacts) {
    CSPLViewerSelectResultsDlg dlg;
    // The dialog gets a plain pointer to the fixture's logger, which outlives it.
    dlg.m_pLogger = &logger;
    // 8194 - 8192 = 2, the third entry of the full list, "SPL Slow".
    dlg.m_nQuantityCode = 8194;
    dlg.m_nWeighting = 1;
    // 1100 Hz is no band centre; the dialog selects 1000 Hz, which is 100 Hz away, while 1250 Hz
    // is 150 Hz away.
    dlg.m_dFrequency = 1100.0;
    PushDialogScript([&](CDialog& d) {
        const std::vector<CString> types = Entries(d, IDC_SVS_TYPE);
        // One name for each code from 8192 to 8212.
        ASSERT_EQ(types.size(), 21u);
        EXPECT_STREQ(types.front(), "LEQ");
        EXPECT_STREQ(types.back(), "Sharpness (acum)");
        EXPECT_STREQ(types[static_cast<size_t>(Selection(d, IDC_SVS_TYPE))], "SPL Slow");
        EXPECT_EQ(Entries(d, IDC_SVS_WEIGHTING), (std::vector<CString>{"Z", "A", "C"}));
        EXPECT_EQ(Selection(d, IDC_SVS_WEIGHTING), 1);
        const std::vector<CString> centres = Entries(d, IDC_SVS_CENTRE);
        // The 27 band centres follow the entry "full span", so band i of the logger is list entry
        // i + 1.
        ASSERT_EQ(centres.size(), 28u);
        EXPECT_STREQ(centres[0], "full span");
        EXPECT_STREQ(centres[2], "32"); // "%.0f"
        EXPECT_STREQ(centres[static_cast<size_t>(Selection(d, IDC_SVS_CENTRE))], "1000");
        EXPECT_STREQ(Text(d, IDC_SVS_BLOCKS), "360");
        EXPECT_STREQ(Text(d, IDC_SVS_INTERVAL), FormatDuration(10.0));
        // 360 blocks of 10 s make 3600 s.
        EXPECT_STREQ(Text(d, IDC_SVS_DURATION), FormatDuration(3600.0));
        EXPECT_STREQ(Text(d, IDC_SVS_START), "Wednesday, May 01, 2024 13:00:00");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// With allowed codes the list holds just their names and the selection is a position in that short
// list: 8200 is at index 1. Without them it holds all 21 names, and the index is the code minus
// 8192. A code that is not in the list, such as 0 or 8213, one past the last, selects entry 0.
TEST_F(SplViewerSelectResultsDlgTest, TheTypeListWithAllowedCodesAndItsSelection) {
    struct Case {
        const char* name;
        std::vector<UINT> allowed;
        int code;
        std::vector<CString> entries; // empty: the 21 names
        int selection;
    } cases[] = {
        {"allowed codes, code not among them", {8193, 8200}, 8194, {"SPL Fast", "LEQ(Z)"}, 0},
        {"allowed codes, code among them", {8193, 8200}, 8200, {"SPL Fast", "LEQ(Z)"}, 1},
        {"default code 0", {}, 0, {}, 0},
        {"code above the last", {}, 8213, {}, 0},
        {"last code", {}, 8212, {}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSPLViewerSelectResultsDlg dlg;
        dlg.m_pLogger = &logger;
        dlg.m_nQuantityCode = c.code;
        for (UINT code : c.allowed)
            dlg.m_allowedCodes.Add(code);
        PushDialogScript([&](CDialog& d) {
            const std::vector<CString> types = Entries(d, IDC_SVS_TYPE);
            // An empty expectation stands for the full list, of which only the length is compared
            // here.
            if (c.entries.empty())
                EXPECT_EQ(types.size(), 21u);
            else
                EXPECT_EQ(types, c.entries);
            EXPECT_EQ(Selection(d, IDC_SVS_TYPE), c.selection);
            ClickDlgButton(d, IDCANCEL);
        });
        dlg.DoModal();
    }
}

// Type 4 is the clock maximum, code 8196, which needs a long enough recording and fine enough
// blocks. One block of 10 s is also too coarse, yet the message is about the length, so the length
// is checked first. Centre entry 17 is band 16, 1000 Hz: there the weighting becomes 0, and type 5
// yields code 8193. Entry 0, full span, keeps the chosen weighting and returns frequency -1.
TEST_F(SplViewerSelectResultsDlgTest, OkChecksTheClockMaximumAndFixesBandChoices) {
    struct Case {
        const char* name;
        int64_t blocks;
        double interval;
        int type, weighting, centre; // list indices chosen
        const char* message;         // shown, the dialog stays open; null: closes
        int code, resultWeighting;
        double frequency;
    } cases[] = {
        {"clock maximum on 10 s", 1, 10.0, 4, 1, 0, "Die Meßzeit ist zu kurz für den Taktmaximalpegel", 0, 0, 0},
        {"clock maximum on 10-s blocks", 360, 10.0, 4, 1, 0, "Die Zeitauflösung ist zu gering für den Taktmaximalpegel", 0,
         0, 0},
        {"clock maximum on 1-s blocks", 3600, 1.0, 4, 2, 0, nullptr, 8196, 2, -1.0},
        {"C Peak in the 1000 Hz band", 360, 10.0, 5, 2, 17, nullptr, 8193, 0, 1000.0},
        {"SPL Slow in the 1000 Hz band", 360, 10.0, 2, 2, 17, nullptr, 8194, 0, 1000.0},
        {"full span keeps the weighting", 360, 10.0, 0, 2, 0, nullptr, 8192, 2, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog opens, and in each pass, because the fixture's logger is shared by
        // all cases and keeps the previous values.
        logger.blocks = c.blocks;
        logger.interval = c.interval;
        CapturedMessageBoxes boxes;
        CSPLViewerSelectResultsDlg dlg;
        dlg.m_pLogger = &logger;
        PushDialogScript([&](CDialog& d) {
            SelectDlgItem(d, IDC_SVS_TYPE, c.type);
            SelectDlgItem(d, IDC_SVS_WEIGHTING, c.weighting);
            SelectDlgItem(d, IDC_SVS_CENTRE, c.centre);
            ClickDlgButton(d, IDOK);
            if (c.message)
                ClickDlgButton(d, IDCANCEL); // still open
        });
        const INT_PTR result = dlg.DoModal();
        // For a refused case the dialog ends through the extra Cancel, so the zeros in the last
        // three columns are not compared.
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
            continue;
        }
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(dlg.m_nQuantityCode, c.code);
        EXPECT_EQ(dlg.m_nWeighting, c.resultWeighting);
        EXPECT_DOUBLE_EQ(dlg.m_dFrequency, c.frequency);
    }
}

// m_pLogger stays unset, and the dialog must cope with that: it shows 0 blocks and no weightings.
// Code 8196 preselects the clock maximum, so OK runs into the length check with a recording of no
// length and is refused.
TEST_F(SplViewerSelectResultsDlgTest, WithoutALoggerTheRecordingIsEmpty) {
    CapturedMessageBoxes boxes;
    CSPLViewerSelectResultsDlg dlg;
    dlg.m_nQuantityCode = 8196;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_SVS_BLOCKS), "0");
        EXPECT_EQ(Entries(d, IDC_SVS_WEIGHTING).size(), 0u);
        ClickDlgButton(d, IDOK);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.saw("Die Meßzeit ist zu kurz für den Taktmaximalpegel"));
}

// 0x2001 is 8193, "SPL Fast", and weighting 1 adds "(A)". The name is built from the members
// alone, without opening the dialog.
TEST_F(SplViewerSelectResultsDlgTest, TheQuantityNameCarriesTheWeightingOfTheConfiguration) {
    CSPLViewerSelectResultsDlg dlg;
    dlg.m_pLogger = &logger;
    dlg.m_nQuantityCode = 0x2001;
    dlg.m_nWeighting = 1;
    EXPECT_STREQ(dlg.getQuantityName(), "SPL Fast(A)");
}
