// CSndView: the legend's "Set as reference" (the engine's reference curve taken from the selected curve)
// and the band spectrum copied for building-acoustics forms.
#include <algorithm>

#include "common/clipboard_text.h"
#include "common/decimal_comma.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"

namespace {

// Handles two jobs on the view's curves: keeping one curve as the engine's reference, and copying
// band levels as text. The reference command depends on the present state: a shown reference is
// hidden, a hidden one is shown again if the user declines to overwrite it, and otherwise the
// selected curve replaces it. The copy takes curve 0 and writes one level per line, without
// frequencies.
constexpr double kBandLow = 50.0;
constexpr double kBandHigh = 5000.0;

} // namespace

void CSndView::OnSetAsReference() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CReferenceRecord& ref = engine->m_Reference;
    const bool exists = ref.m_nPoints > 0;
    if (exists && engine->m_bDisplayReference) {
        engine->m_bDisplayReference = 0;
        SndViewUpdate();
        return;
    }
    if (exists && AfxMessageBox("Do you want to overwrite the old reference with the current measurement?",
                                MB_YESNO) != IDYES) {
        engine->m_bDisplayReference = 1;
        SndViewUpdate();
        return;
    }
    const int curve = GetSelectedCurve();
    const float* y = GetCurveData(curve);
    const int n = std::min(GetCurveLength(curve), static_cast<int>(CSoundIn::kMaxReferencePoints));
    // Tested before anything in the record changes, so an empty selection leaves the old reference
    // as it was.
    if (!y || n < 1)
        return;
    ref.m_values.assign(y, y + n);
    ref.m_copy = ref.m_values;
    ref.m_nPoints = ref.m_nPoints2 = n;
    // The reference is drawn with a bin width of rate / points / 2: the rate that gives the curve's
    // point spacing.
    const double step = n > 1 ? GetCurveXValue(curve, 1) - GetCurveXValue(curve, 0) : 0.0;
    // Example: 1000 points spaced 24 Hz give 24 * 1000 * 2 = 48000, and 48000 / 1000 / 2 is 24
    // again. A single point has no spacing and stores 0.
    ref.m_nSampleRate = ref.m_nSampleRate2 = step > 0.0 ? static_cast<int>(step * n * 2.0 + 0.5) : 0;
    engine->m_bDisplayReference = 1;
    SndViewUpdate();
}

void CSndView::OnUpdateSetAsReference(CCmdUI* pCmdUI) {
    const CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->m_Reference.m_nPoints > 0 && engine->m_bDisplayReference ? 1 : 0);
}

CString CSndView::GetBandSpectrumText() const {
    CString text;
    const int n = GetCurveLength(0);
    for (int i = 0; i < n; ++i) {
        const double f = GetCurveXValue(0, i);
        // The margin of 0.01 % moves the limits to 49.995 and 5000.5, so an edge band whose centre
        // is slightly off through rounding still counts.
        if (f < kBandLow * 0.9999 || f > kBandHigh * 1.0001)
            continue;
        CString line;
        line.Format("%.1f\r\n", GetCurveValue(0, i));
        text += line;
    }
    return text;
}

void CSndView::OnCopyBandSpectrum() {
    CString text = GetBandSpectrumText();
    ApplyDecimalComma(text);
    SetClipboardText(text);
}
