#pragma once
// One tone of a tonality result. DIN 45681 fills the frequency and its audibility; IEC 61400-11 fills
// all five values, with the tonality in deltaL.
struct CTonalityTone {
    double frequency = 0.0;    // Hz
    double deltaL = 0.0;       // dB
    double toneLevel = 0.0;    // L_pt, dB
    double maskingLevel = 0.0; // L_pn, dB
    double audibility = 0.0;   // delta L_a, dB
};
