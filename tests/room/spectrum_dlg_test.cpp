#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/clipboard_text.h"
#include "platform/framework/edit.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/static_ctrl.h"
#include "room/spectrum_dlg.h"
#include "tests/room/room_test_env.h"
#include "tests/support/captured_message_boxes.h"

namespace {

const float kCentres[16] = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};

CString Text(const CWnd* w) {
    CString s;
    if (w)
        w->GetWindowText(s);
    return s;
}

class SpectrumDialog : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        for (int i = 0; i < 16; i++) {
            freq[i] = kCentres[i];
            level[i] = 40.0f + static_cast<float>(i);
        }
    }
    void Attach(CSpectrumDlg& dlg, int bands = 16) {
        dlg.m_Frequency = freq;
        dlg.m_Level = level;
        dlg.m_BandCount = bands;
    }
    // Pastes the text and presses OK.
    INT_PTR Paste(CSpectrumDlg& dlg, const char* text) {
        SetClipboardTextSz(text);
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_SPECTRUM_PASTE);
            ClickDlgButton(d, IDOK);
        });
        return dlg.DoModal();
    }
    float freq[300];
    float level[300];
};

} // namespace

TEST_F(SpectrumDialog, RowsAreBuiltBelowTheHeadersAndOKTakesTheEdits) {
    CSpectrumDlg dlg;
    Attach(dlg);
    dlg.m_Title = "RX level";
    dlg.m_LevelHeader = "Pegel [dB]";
    PushDialogScript([](CDialog& d) {
        CSpectrumDlg& s = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(Text(d.GetDlgItem(IDC_SPECTRUM_FREQUENCY_HEADER)), "frequency [Hz]");
        EXPECT_EQ(Text(d.GetDlgItem(IDC_SPECTRUM_LEVEL_HEADER)), "Pegel [dB]");
        EXPECT_EQ(Text(d.GetDlgItem(IDCANCEL)), "Cancel");
        ASSERT_NE(s.GetFrequencyStatic(0), nullptr);
        EXPECT_EQ(s.GetFrequencyEdit(0), nullptr);
        EXPECT_EQ(s.GetLevelEdit(16), nullptr);
        EXPECT_EQ(Text(s.GetFrequencyStatic(10)), "1000");
        EXPECT_EQ(Text(s.GetLevelEdit(2)), "42.0");
        EXPECT_EQ(s.GetLevelEdit(3)->GetDlgCtrlID(), IDC_SPECTRUM_LEVEL_ROW);
        EXPECT_EQ(s.GetFrequencyStatic(3)->GetDlgCtrlID(), IDC_SPECTRUM_FREQUENCY_ROW);
        // Geometry: 4 px below the header, 18 px high, 22 px apart, in the header's columns.
        CRect header, first, second, value;
        d.GetDlgItem(IDC_SPECTRUM_FREQUENCY_HEADER)->GetWindowRect(&header);
        s.GetFrequencyStatic(0)->GetWindowRect(&first);
        s.GetFrequencyStatic(1)->GetWindowRect(&second);
        s.GetLevelEdit(0)->GetWindowRect(&value);
        EXPECT_EQ(first.top, header.bottom + 4);
        EXPECT_EQ(first.Height(), 18);
        EXPECT_EQ(second.top - first.top, 22);
        EXPECT_EQ(first.left, header.left);
        EXPECT_EQ(first.Width(), header.Width());
        CRect levelHeader;
        d.GetDlgItem(IDC_SPECTRUM_LEVEL_HEADER)->GetWindowRect(&levelHeader);
        EXPECT_EQ(value.left, levelHeader.left);
        EXPECT_EQ(value.top, first.top);
        s.GetLevelEdit(5)->SetWindowText("12,5 dB"); // leading number only: 12
        s.GetLevelEdit(6)->SetWindowText("abc");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ShownDialogs().back().caption, "RX level");
    EXPECT_EQ(dlg.m_Changed, 1);
    EXPECT_EQ(level[5], 12.0f);
    EXPECT_EQ(level[6], 0.0f);
    EXPECT_EQ(level[7], 47.0f);
    EXPECT_EQ(freq[0], 100.0f);
    EXPECT_EQ(dlg.GetLevelEdit(0), nullptr); // deleted when the window went
}

TEST_F(SpectrumDialog, OKWithoutEditsChangesNothing) {
    CSpectrumDlg dlg;
    Attach(dlg);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Changed, 0);
    EXPECT_EQ(level[15], 55.0f);
}

TEST_F(SpectrumDialog, ChangeTestIsRelativeAboveATinyValueAndAbsoluteBelow) {
    struct Case {
        float before;
        const char* typed;
        int changed;
    } cases[] = {
        {100.0f, "100.05", 0},       // 0.05 % of the new value
        {100.0f, "100.2", 1},        // 0.2 %
        {0.000001f, "0.0000015", 1}, // below 1e-5: absolute, 5e-7 > 1e-8
        {0.0f, "0.000000001", 0},    // 1e-9
    };
    for (const Case& c : cases) {
        level[0] = c.before;
        CSpectrumDlg dlg;
        Attach(dlg, 1);
        PushDialogScript([&c](CDialog& d) {
            static_cast<CSpectrumDlg&>(d).GetLevelEdit(0)->SetWindowText(c.typed);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_Changed, c.changed) << c.typed;
    }
}

TEST_F(SpectrumDialog, EditableFirstColumnIsReadBack) {
    float distances[3] = {1, 2, 4}, levels[3] = {60, 57, 54};
    CSpectrumDlg dlg;
    dlg.m_Frequency = distances;
    dlg.m_Level = levels;
    dlg.m_BandCount = 3;
    dlg.m_FrequencyEditable = 1;
    dlg.m_FrequencyFormat = 2;
    dlg.m_FrequencyHeader = "Abstand [m]";
    dlg.m_LevelHeader = "STI";
    dlg.m_LevelFormat = 2;
    dlg.m_Title = "Linie 1";
    PushDialogScript([](CDialog& d) {
        CSpectrumDlg& s = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(s.GetFrequencyStatic(0), nullptr);
        ASSERT_NE(s.GetFrequencyEdit(2), nullptr);
        EXPECT_EQ(Text(s.GetFrequencyEdit(2)), "4.00");
        EXPECT_EQ(Text(s.GetLevelEdit(1)), "57.00");
        s.GetFrequencyEdit(2)->SetWindowText("8.5");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(distances[2], 8.5f);
    EXPECT_EQ(dlg.m_Changed, 1);
}

TEST_F(SpectrumDialog, PastedColumnsFillTheMatchingRows) {
    CapturedMessageBoxes boxes;
    CSpectrumDlg dlg;
    Attach(dlg);
    PushDialogScript([](CDialog& d) {
        SetClipboardTextSz("100\t55,3\r\n125 Hz\t57,1\r\n");
        ClickDlgButton(d, IDC_SPECTRUM_PASTE);
        CSpectrumDlg& s = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(Text(s.GetLevelEdit(0)), "55.300000");
        EXPECT_EQ(Text(s.GetLevelEdit(1)), "57.100000");
        EXPECT_EQ(Text(s.GetLevelEdit(2)), "42.0");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_NEAR(level[0], 55.3f, 1e-5);
    EXPECT_NEAR(level[1], 57.1f, 1e-5);
    EXPECT_EQ(dlg.m_Changed, 1);
}

TEST_F(SpectrumDialog, SeveralValueColumnsAreAveraged) {
    for (int energy : {1, 0}) {
        CapturedMessageBoxes boxes;
        CSpectrumDlg dlg;
        Attach(dlg);
        dlg.m_EnergyAverage = energy;
        EXPECT_EQ(Paste(dlg, "1000\t50\t50\t60\n"), IDOK);
        // 10 lg((2 * 10^5 + 10^6) / 3) = 56.02 dB; arithmetic 53.33 dB
        EXPECT_NEAR(level[10], energy ? 10 * std::log10((2e5 + 1e6) / 3) : 160.0 / 3, 1e-5);
        EXPECT_NEAR(level[10], energy ? 56.02 : 53.33, 0.005);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0],
                  "Die Zwischenablage enthält 3 Spalten (plus Frequenzen). Diese werden gemittelt");
    }
}

TEST_F(SpectrumDialog, FrequenciesMatchWithinOnePercent) {
    CSpectrumDlg dlg;
    Attach(dlg);
    EXPECT_EQ(Paste(dlg, "1005\t70\n1011\t71\n3\t72"), IDOK);
    EXPECT_EQ(level[10], 70.0f);
    EXPECT_EQ(level[11], 51.0f);
}

TEST_F(SpectrumDialog, BadClipboardTextChangesNothing) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Die Zwischenablage enthält keine gültigen Daten (nur eine Spalte) #2"},
        {"100 55\n125 56", "Die Zwischenablage enthält keine gültigen Daten (nur eine Spalte) #2"},
        {"100\t55\n125\t56\t57\n", "Zeile 2 hat eine abweichende Anzahl von Spalten\n'125\t56\t57'"},
    };
    for (const Case& c : cases) {
        CapturedMessageBoxes boxes;
        CSpectrumDlg dlg;
        Attach(dlg);
        EXPECT_EQ(Paste(dlg, c.text), IDOK);
        EXPECT_EQ(level[0], 40.0f) << c.text;
        EXPECT_EQ(dlg.m_Changed, 0) << c.text;
        ASSERT_FALSE(boxes.texts.empty()) << c.text;
        EXPECT_EQ(boxes.texts.back(), c.message);
    }
}

TEST_F(SpectrumDialog, RowCountsOutsideTheSlotsAreClamped) {
    for (int i = 16; i < 300; i++)
        freq[i] = level[i] = static_cast<float>(i);
    CSpectrumDlg dlg;
    Attach(dlg, 300);
    PushDialogScript([](CDialog& d) {
        CSpectrumDlg& s = static_cast<CSpectrumDlg&>(d);
        EXPECT_NE(s.GetLevelEdit(255), nullptr);
        EXPECT_EQ(s.GetLevelEdit(256), nullptr);
        for (int i = 0; i < 256; i++)
            s.GetLevelEdit(i)->SetWindowText("1");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(level[255], 1.0f);
    EXPECT_EQ(level[256], 256.0f); // never written past the rows shown

    CSpectrumDlg negative;
    Attach(negative, -4);
    EXPECT_EQ(negative.GetRowCount(), 0);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(negative.DoModal(), IDOK);
    CSpectrumDlg unattached;
    unattached.m_BandCount = 5;
    EXPECT_EQ(unattached.GetRowCount(), 0);
}

TEST_F(SpectrumDialog, CancelLeavesTheArrays) {
    CSpectrumDlg dlg;
    Attach(dlg);
    PushDialogScript([](CDialog& d) {
        static_cast<CSpectrumDlg&>(d).GetLevelEdit(0)->SetWindowText("99");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(level[0], 40.0f);
}

TEST(SpectrumFormat, FormatCodes) {
    EXPECT_EQ(FormatBandValue(12.345, 0), "12");
    EXPECT_EQ(FormatBandValue(12.345, 1), "12.3");
    EXPECT_EQ(FormatBandValue(12.345, 2), "12.35");
    EXPECT_EQ(FormatBandValue(12.3456, 3), "12.346");
    EXPECT_EQ(FormatBandValue(12.345, 4), "");
    EXPECT_EQ(FormatBandValue(12.345, -1), "");
}
