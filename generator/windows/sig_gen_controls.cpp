#include "generator/windows/sig_gen_controls.h"

namespace {

CSigGenControls Offset(const CSigGenControls& c, int d) {
    CSigGenControls o = c;
    int* fields[] = {
        &o.rangeGroup,    &o.coarse,          &o.fine,          &o.frequencyLabel, &o.frequencyEdit,
        &o.lowerLabel,    &o.upperLabel,      &o.minEdit,       &o.maxEdit,        &o.sliderButton,
        &o.stepsButton,   &o.frequencySlider, &o.waveformGroup, &o.sweepSettings,  &o.volumeLabel,
        &o.levelText,     &o.volumeSlider,    &o.meter,         &o.mute,           &o.invert,
        &o.balanceSlider, &o.balanceCentre,   &o.balanceLabel,  &o.delayText,      &o.delaySlider,
        &o.delayEdit,     &o.samplesLabel,    &o.apply,         &o.mlsGroup,       &o.mlsList};
    for (int* f : fields)
        *f = (*f % 10000) + d;
    for (int& w : o.waveform)
        w = (w % 10000) + d;
    for (int& a : o.attenuator)
        a = (a % 10000) + d;
    return o;
}

} // namespace

const CSigGenControls& CSigGenControls::Panel() {
    static const CSigGenControls c = {33056,
                                      203,
                                      208,
                                      33057,
                                      229,
                                      33059,
                                      33058,
                                      252,
                                      255,
                                      32819,
                                      327,
                                      125,
                                      33060,
                                      {1454, 1455, 1456, 1457, 1458, 1459, 1460},
                                      182,
                                      33061,
                                      251,
                                      219,
                                      {264, 262, 247, 244, 238, 241, 259},
                                      299,
                                      212,
                                      171,
                                      249,
                                      631,
                                      33062,
                                      224,
                                      162,
                                      167,
                                      33063,
                                      235,
                                      33064,
                                      232};
    return c;
}

// Tonvale's panel numbers its controls from 11000 (its frame's commands keep the low numbers).
const CSigGenControls& CSigGenControls::ProgramPanel() {
    static const CSigGenControls c = Offset(Panel(), 11000);
    return c;
}
