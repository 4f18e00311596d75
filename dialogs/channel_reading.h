#pragma once
// CChannelReading: the latest RMS, zero-peak and peak-to-peak values of one signal source, with the
// calibration factor a dialog is editing for it.
class CChannelReadingSource;
class CGeneratorMatrix;

class CChannelReading {
public:
    enum { SOURCE_INPUT = 0, SOURCE_TEST_GENERATOR = 1, SOURCE_OUTPUT = 2 };
    static constexpr int kChannels = 64;
    // The test generator's place among the generator matrix's generators.
    static constexpr int kTestGenerator = 10;

    // Copies the present values of the source; nothing for a channel outside 0..63, and for source 0
    // nothing without a view. The generator's values come from the view's generator matrix (none
    // without it).
    void update(CChannelReadingSource* view);

    int source = SOURCE_INPUT;
    int channel = 0;
    double factor = 1.0;
    double initialFactor = 1.0;
    double rms = 1.0;
    double zeroPeak = 1.0;
    double peakPeak = 1.0;
    int calibrated = 0;
    double entered = 1.0;
};
