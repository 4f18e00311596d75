// CSndView: the refresh of the STIPA results window from the engine's STIPA analyser.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine_instance.h"
#include "engine/engine_stipa_analyser.h"
#include "engine/sound_in.h"
#include "room/sti_rating.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/stipa_results_dlg.h"

namespace {

// The position is the method number used by UpdateStipaWindow and the analyser, so entries must
// not be reordered. A new entry also needs the bound in GetStipaMethodName raised.
const char* const kStipaMethodNames[] = {"STIPA 2003", "RASTI", "NTI-STIPA", "STIPA 2011", "STIPA 2013"};

// A band level slot for a power that has none: below anything the window draws.
constexpr double kNoBandLevel = -100.0;

// Ten times the logarithm, as p is a power: 0.001 gives -30 dB. Zero and negative powers take the
// fixed value, which keeps infinities and NaN out of the band levels.
double PowerLevel(double p) {
    return p > 0.0 ? 10.0 * std::log10(p) : kNoBandLevel;
}

// The format must contain exactly one floating-point placeholder, because the value is passed on
// as a double.
CString Number(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// The text counterpart of PowerLevel: a band without power shows the replacement text and not a
// number.
CString LevelText(double p, const char* format, const char* none = "--") {
    return p > 0.0 ? Number(format, 10.0 * std::log10(p)) : CString(none);
}

} // namespace

// A number outside 0 to 4 gives an empty string, never null, so the result can go straight into a
// window text.
const char* CSndView::GetStipaMethodName(int method) {
    return method >= 0 && method < 5 ? kStipaMethodNames[method] : "";
}

void CSndView::UpdateStipaWindow() {
    // 1. Only the view that owns the window.
    auto* wnd = dynamic_cast<CSTIPAResultsDlg*>(m_pOwned[VIEW_WND_STIPA]);
    if (!wnd)
        return;
    // The window object can exist without a window handle. Its members are still filled in that
    // case, but steps that touch single controls are left out.
    const bool hasControls = wnd->GetSafeHwnd() != nullptr;
    // 2. The controls into the members.
    wnd->UpdateData(TRUE);
    // 3. The two table requests.
    if (wnd->m_bSNRRequest) {
        // The request is cleared before the command is posted, so the next refresh does not post
        // it a second time. The command itself runs later, from the message queue.
        wnd->m_bSNRRequest = 0;
        PostMessage(WM_COMMAND, 33000);
    }
    if (wnd->m_bNoiseRequest) {
        wnd->m_bNoiseRequest = 0;
        PostMessage(WM_COMMAND, 33078);
    }
    CSoundIn* engine = GetSoundIn();
    CEngineSTIPAAnalyser* stipa = engine ? engine->m_pSTIPA : nullptr;
    if (!stipa)
        return; // no analyser to carry the window's switches to
    CEngineSTIPAAnalyser& a = *stipa;

    // 4. The method of the boxes (none on: STIPA 2011).
    int m = 3;
    // The tests are not exclusive, and the last one that applies wins. With both RASTI and STIPA
    // 2003 ticked, m goes from 3 to 1 and then to 0.
    if (wnd->m_bRasti)
        m = 1;
    if (wnd->m_bNtiStipa)
        m = 2;
    if (wnd->m_bStipa2003)
        m = 0;
    // 5.
    wnd->UpdateData(FALSE);
    // 6. A new method; the gender buttons only for STIPA 2003.
    if (m != a.m_nMethod) {
        // SetMethod is called only on a real change, so the regular refresh does not set the
        // method anew each time.
        a.SetMethod(m);
        if (hasControls) {
            // Each button is looked up and tested on its own, so a missing control is skipped.
            for (int id : {CSTIPAResultsDlg::IDC_FEMALE, CSTIPAResultsDlg::IDC_MALE})
                if (CWnd* button = wnd->GetDlgItem(id))
                    button->EnableWindow(m == 0);
        }
    }
    // 7.
    wnd->m_nMethod = m;
    a.m_bPause = wnd->m_bPause;
    // 8.
    if (wnd->m_bResetRequest == 1) {
        // Clearing the request makes one click cause one evaluation, not one on every refresh.
        wnd->m_bResetRequest = 0;
        a.Evaluate();
    }
    // 9.
    const int male = wnd->m_nGender == 0 ? 1 : 0;
    // The window counts 0 as male while the analyser stores 1 for male, hence the inversion above.
    // A change is evaluated at once, so the results read below already match it.
    if (male != a.m_bMale) {
        a.m_bMale = male;
        a.Evaluate();
    }
    // 10.
    const int oldMasking = a.m_bMasking;
    // The old values are kept because the analyser's fields are overwritten before the comparison.
    // If masking and edition change together, Evaluate runs once for each.
    const int oldEdition = a.m_nEdition;
    const int n = a.GetBandCount();
    a.m_bMasking = wnd->m_bMasking;
    a.m_nEdition = wnd->m_nEdition;
    if (a.m_bMasking != oldMasking)
        a.Evaluate();
    if (a.m_nEdition != oldEdition)
        a.Evaluate();
    // 11.
    const double t = a.m_dSampleRate > 0.0 ? static_cast<double>(a.m_nSamples) / a.m_dSampleRate : 0.0;
    // 12.
    const double s = m == 1 || m == 2 ? a.m_dSTI2 : a.m_dSTI;
    wnd->SetWindowText(GetStipaMethodName(m));
    if (hasControls)
        wnd->SetDlgItemText(CSTIPAResultsDlg::IDC_METHOD_NAME, GetStipaMethodName(m));
    // 13.
    CString stiText = "--", cisText = "--";
    // The logarithm needs a positive value; otherwise both texts stay at two dashes. An index of
    // 0.50 gives log10(0.5) + 1 = 0.70 for CIS.
    if (s > 0.0) {
        stiText = Number("%.2f", s);
        cisText = Number("%.2f", std::log10(s) + 1.0);
    }
    // 14. Question marks and red until more than 15 s are analysed.
    CString line;
    COLORREF color;
    // The time is samples divided by sample rate, or 0 without a rate. 720000 samples at 48000 Hz
    // are exactly 15.0 s and still count as provisional; the next sample more turns the display
    // green.
    if (t <= 15.0) {
        line.Format("STI: ?%.2f? CIS: ?%s? %s:%s", s, cisText.GetString(), GetLangString(1000175).GetString(),
                    GetSTIRatingText(s).GetString());
        color = RGB(255, 0, 0);
    } else {
        line.Format("STI: %.2f CIS: %s %s:%s(%s)", s, cisText.GetString(), GetLangString(1000175).GetString(),
                    GetSTIRatingText(s).GetString(), GetSTICategory(s).GetString());
        color = RGB(0, 255, 0);
    }
    // 15.
    wnd->m_STIReadout.text = "STI:" + stiText;
    wnd->m_CISReadout.text = "CIS:" + cisText;
    wnd->m_STIReadout.color = wnd->m_CISReadout.color = color;
    // Repainting comes after the texts and the shared colour are set, so both readouts are drawn
    // from the new values.
    wnd->RepaintReadouts();
    // 16. - 18.
    wnd->m_dSTI = s;
    wnd->m_strSTILine = line;
    // Written back from the analyser, with the inversion used above undone, so the window shows
    // the gender the results were evaluated for.
    wnd->m_nGender = a.m_bMale ? 0 : 1;
    wnd->m_strTimeLine.Format("%.0fs RMS:%.1fdBA Speech:%.1fdB", t, a.GetRmsLevel(), a.GetSpeechLevel());

    // 19. Band texts and table.
    using Row = std::array<CString, CSTIPAResultsDlg::kColumns>;
    // A negative row count is treated as 0, because the conversion to size_t would otherwise make
    // it huge.
    const int rows = std::max(0, wnd->m_nTableRows);
    // Replaces the whole table with empty rows, so no text from the previous method remains in it.
    wnd->m_table.assign(static_cast<size_t>(rows), Row());
    auto depth = [](double v) { return Number("%.3f ", v); };
    // Points into the window's own array, so the levels are written in place.
    double* level = wnd->m_dBandLevel;
    if (m == 1) {
        // RASTI has its own band and depth counts. Its two bands sit in level slots 2 and 4, and
        // the table uses the same columns.
        const int bands = CEngineSTIPAAnalyser::kRastiBands;
        level[2] = PowerLevel(a.m_dBandPower[0]);
        level[4] = PowerLevel(a.m_dBandPower[1]);
        wnd->m_strRMS = "RMS: ";
        wnd->m_strMTI = "MTI:";
        // The order gives the line number: entry k receives the text that starts with M and k + 1.
        CString* depthLines[CEngineSTIPAAnalyser::kRastiDepths] = {
            &wnd->m_strM1, &wnd->m_strM2, &wnd->m_strM3, &wnd->m_strM4, &wnd->m_strM5};
        for (int k = 0; k < CEngineSTIPAAnalyser::kRastiDepths; ++k)
            depthLines[k]->Format("M%i: ", k + 1);
        for (int b = 0; b < bands; ++b) {
            wnd->m_strRMS += LevelText(a.m_dBandPower[b], "%.1f ", "-- ");
            // The first band has no fifth depth, so dashes keep its place and the second band's
            // value stays in its position in the line.
            for (int k = 0; k < CEngineSTIPAAnalyser::kRastiDepths; ++k)
                *depthLines[k] += k == 4 && b == 0 ? CString(" -- ") : depth(a.m_dRastiM[k][b]);
            wnd->m_strMTI += depth(a.m_dMTI[b]);
        }
        // The band lines are complete by now, so one transfer brings them all to the controls.
        wnd->UpdateData(FALSE);
        for (int r = 0; r < rows; ++r) {
            Row& row = wnd->m_table[static_cast<size_t>(r)];
            // Columns without a RASTI band keep these dashes; only columns 2 and 4 are overwritten
            // below.
            row.fill("--");
            for (int b = 0; b < bands; ++b) {
                const int col = b == 0 ? 2 : 4;
                // Row 0 holds the level, row 1 the MTI, and rows 2 and 3 the first two modulation
                // depths. Further rows stay at dashes.
                if (r == 0)
                    row[col] = LevelText(a.m_dBandPower[b], "%.1fdB ");
                else if (r == 1)
                    row[col] = depth(a.m_dMTI[b]);
                else if (r == 2)
                    row[col] = depth(a.m_dRastiM[0][b]);
                else if (r == 3)
                    row[col] = depth(a.m_dRastiM[1][b]);
            }
        }
    } else {
        // STIPA 2003 uses six bands, the other methods the analyser's count. The upper limit keeps
        // b inside the analyser's band arrays.
        const int bands = std::min(m == 0 ? 6 : n, CEngineSTIPAAnalyser::kBands);
        if (m == 0) {
            level[0] = PowerLevel(a.m_dBroadbandPower[0]);
            for (int b = 0; b < 6; ++b)
                level[1 + b] = PowerLevel(a.m_dBandPower[b]);
            level[1] = PowerLevel(a.m_dBroadbandPower[1]);
        } else if (m == 2) {
            level[0] = PowerLevel(a.m_dBroadbandPower[0]);
            level[1] = PowerLevel(a.m_dBroadbandPower[1]);
            for (int b = 0; b < 7; ++b)
                level[1 + b] = PowerLevel(a.m_dBandPower[b]); // slot 7 is the array's eighth
        } else {
            level[0] = PowerLevel(a.m_dBroadbandPower[0]);
            level[1] = PowerLevel(a.m_dBroadbandPower[1]);
            for (int b = 0; b < 7; ++b)
                level[b] = PowerLevel(a.m_dBandPower[b]);
        }
        wnd->m_strRMS = "RMS: ";
        wnd->m_strM1 = "M1: ";
        wnd->m_strM2 = "M2: ";
        wnd->m_strMTI = "MTI:";
        // The four lines grow band by band in one loop, so the nth value in each of them belongs
        // to the same band.
        for (int b = 0; b < bands; ++b) {
            wnd->m_strRMS += LevelText(a.m_dBandPower[b], "%.1f ", "-- ");
            wnd->m_strM1 += depth(a.m_dM1[b]);
            wnd->m_strM2 += depth(a.m_dM2[b]);
            wnd->m_strMTI += depth(a.m_dMTI[b]);
        }
        wnd->UpdateData(FALSE);
        // Columns that no band reaches stay empty strings and appear as blank cells.
        CString columns[10];
        // STIPA 2003 moves every band one column to the right: its bands 0 to 5 fill columns 1 to
        // 6. The other methods start at column 0.
        const int shift = m == 0 ? 1 : 0;
        for (int r = 0; r < rows; ++r) {
            for (int b = 0; b < bands; ++b) {
                CString& c = columns[b + shift];
                if (r == 0)
                    c = LevelText(a.m_dBandPower[b], "%.1fdB ");
                else if (r == 1)
                    c = depth(a.m_dMTI[b]);
                else if (r == 2)
                    c = depth(a.m_dM1[b]);
                else if (r == 3)
                    c = depth(a.m_dM2[b]);
            }
            if (m == 0)
                columns[0] = columns[1]; // 125 Hz shows the 250 Hz band
            Row& row = wnd->m_table[static_cast<size_t>(r)];
            // Copies kColumns texts, so the local array must have at least that many entries.
            // Enlarge it when the table gets more than ten columns.
            for (int k = 0; k < CSTIPAResultsDlg::kColumns; ++k)
                row[k] = columns[k];
        }
    }
    // 20.
    if (!wnd->m_bPause && hasControls)
        wnd->Invalidate();
}
