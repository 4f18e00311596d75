#pragma once
// The control numbers of a generator panel. Vexmora's panel (templates 444 and 790) and Tonvale's
// (1100 and 1252) have the same controls under numbers of their own.
struct CSigGenControls {
    static constexpr int kWaveforms = 7;
    static constexpr int kAttenuators = 7;

    int rangeGroup, coarse, fine, frequencyLabel, frequencyEdit, lowerLabel, upperLabel, minEdit, maxEdit;
    int sliderButton, stepsButton, frequencySlider, waveformGroup;
    int waveform[kWaveforms];
    int sweepSettings, volumeLabel, levelText, volumeSlider;
    int attenuator[kAttenuators];
    int meter, mute, invert, balanceSlider, balanceCentre, balanceLabel, delayText, delaySlider, delayEdit;
    int samplesLabel, apply, mlsGroup, mlsList;

    // Vexmora's numbers.
    static const CSigGenControls& Panel();
    // Tonvale's numbers.
    static const CSigGenControls& ProgramPanel();
};
