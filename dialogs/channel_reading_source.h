#pragma once
// CChannelReadingSource: what the calibration dialogs read and change of the measurement view they
// calibrate: the present values of an input channel, the view's channel records and the generator
// matrix with its window. The view implements it; the dialogs never reach the view itself.
class CGeneratorMatrix;
class Cchannel_settings_array;

class CChannelReadingSource {
public:
    virtual ~CChannelReadingSource() = default;

    // The RMS, zero-peak and peak-to-peak values of input channel 0..63 as the view shows them, that is
    // with the channel's present calibration applied; false when the view has no values for it.
    virtual bool GetChannelReading(int channel, double* rms, double* zeroPeak, double* peakPeak) = 0;
    // The view's channel records, or null.
    virtual Cchannel_settings_array* GetReadingChannels() = 0;
    // The program's generator matrix (null without the generator) and the refresh of the generator
    // window's controls after a generator's settings changed.
    virtual CGeneratorMatrix* GetReadingGeneratorMatrix() = 0;
    virtual void RefreshGeneratorControls() = 0;
};
