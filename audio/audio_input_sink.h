#pragma once
// What the measurement engine offers the input back-ends: its block entries and the settings their
// block callbacks look at. The engine implements it; the back-ends' callbacks reach it through the
// engine pointer or the callback context, and hand the bytes on in the form each entry takes.
class CAudioInputSink {
public:
    virtual ~CAudioInputSink() = default;
    // One block of the engine's block size x channels interleaved 16-bit samples.
    virtual void ComputeSamples(short* samples) = 0;
    // Interleaved float samples of full scale ±1 with an explicit frame count.
    virtual void ComputeSamplesFloat(float* samples, int frames) = 0;
    // The block-length word: the frame count of the block that follows.
    virtual void SetBlockLength(int frames) = 0;
    // The engine's sample-width setting ("Bits per sample").
    virtual int GetBitsPerSample() const = 0;
};
