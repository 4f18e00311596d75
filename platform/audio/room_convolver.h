#pragma once
// Convolution of a running signal with a long impulse response, in blocks of a fixed length through
// the FFT (the response cut into pieces of that length). Its output is the convolution delayed by one
// block: a sample's result leaves the convolver blockFrames samples after the sample went in.
#include <vector>

class QvxRoomConvolver {
public:
    static constexpr int kDefaultBlockFrames = 1024;

    // blockFrames is rounded up to a power of two (at least 1).
    explicit QvxRoomConvolver(const std::vector<float>& response, int blockFrames = kDefaultBlockFrames);

    // One input sample in, one output sample out.
    float process(float x);
    int blockFrames() const { return m_block; }

private:
    void runBlock();
    void transform(double* re, double* im, bool inverse) const;

    int m_block = 1;
    int m_size = 2; // transform length, twice the block
    int m_parts = 0;
    std::vector<double> m_cos, m_sin;        // twiddles of the transform length
    std::vector<int> m_reverse;              // bit-reversed order
    std::vector<double> m_partRe, m_partIm;  // transforms of the response pieces, m_parts x m_size
    std::vector<double> m_histRe, m_histIm;  // transforms of the last m_parts input windows (a ring)
    int m_newest = 0;                        // ring slot of the newest window
    std::vector<double> m_window;            // the previous and the current input block
    std::vector<float> m_out;                // output of the block before
    int m_fill = 0;                          // samples of the current block taken
    std::vector<double> m_accRe, m_accIm;
};
