#pragma once
// CRefCurve: a reference curve from a text file (pairs of x and y, or equally spaced values) or from
// arrays.
#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"

class CArchive;

class CRefCurve {
public:
    CRefCurve() = default;
    ~CRefCurve() { release(); }
    CRefCurve(const CRefCurve&) = delete;
    CRefCurve& operator=(const CRefCurve&) = delete;

    // Frees the five arrays and clears the two words after `count`.
    void release();
    // The curve from arrays: pairs when xs is given, else values spaced by `rate`. Every y becomes
    // 1 / (y + 1e-20).
    void setFromArrays(int n, double rate, const float* xs, const float* ys);
    // Reads a pairs file (first line 1457934344) or a values file (1457934343); returns `count`, or -1
    // when the file cannot be opened (the curve stays as it was). A values file with fewer values than it
    // announces, or more than it can hold, is refused: no points, result 0.
    int loadText(const CString& path);
    // The four stored words, int32 length of `name`, then its bytes. A load that fails leaves the curve
    // as it was.
    void Serialize(CArchive& ar);

    static constexpr int kPairsMagic = 1457934344;
    static constexpr int kValuesMagic = 1457934343;
    static constexpr int kMaxPairs = 65536;

    int32_t count = 0;
    int32_t m_words[2] = {0, 0};
    double rate = -1.0;
    int32_t count2 = 0;
    double rate2 = -1.0;
    int32_t storedWords[4] = {0, 0, 0, 0};
    int32_t logX = 0;
    int32_t hasX = 0;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<int32_t> m_array3;
    std::vector<float> yOriginal;
    std::vector<float> m_array5;
    CString name;

    // The flags the display post-processing reads, named on the words above (the archive form stays):
    // the first state word switches the curve on; the stored words are the replace flag (the curve
    // replaces the channel's display instead of multiplying it), the channel, the all-channels flag and
    // the dB flag (values in dB, turned into power ratios); `hasX` is the point mode (1 pairs).
    int32_t& enabled() { return m_words[0]; }
    // The second state word: the curve is drawn in the measurement view.
    int32_t& display() { return m_words[1]; }
    int32_t& replace() { return storedWords[0]; }
    int32_t& channel() { return storedWords[1]; }
    int32_t& allChannels() { return storedWords[2]; }
    int32_t& dBFlag() { return storedWords[3]; }
    int32_t& pointMode() { return hasX; }
    // The curve on the display's bins, with the bin count and sample rate it was made for.
    std::vector<float> cache;
    int cacheBins = 0;
    double cacheRate = 0.0;
};
