#pragma once
// Weighting windows applied to a block before an FFT, cached per object. Every kind carries a fixed
// amplitude gain in its values; the windows are periodic (period = block length). With option 1 the
// values are the falling second half of a window of twice the length.
#include "platform/base/cstring.h"

class CFFTwindow {
public:
    enum {
        Rectangular,
        Hamming,
        Blackman,
        Hanning,
        FlatTop,
        BlackmanHarris,
        Bartlett,
        KaiserBessel,
        Gauss,
        RifeVincent3,
        KindCount = 18
    };

    CFFTwindow();
    ~CFFTwindow();
    CFFTwindow(const CFFTwindow&) = delete;
    CFFTwindow& operator=(const CFFTwindow&) = delete;

    // Rebuilds the window when size, kind or option differ from the held ones; returns generate's
    // result, or 0 when nothing was rebuilt. An unknown kind changes nothing and is returned.
    int setup(int size, int kind, int option = 0);
    // Multiplies the first size values of the block by the window; returns size.
    int apply(float* block) const;
    // Fills values[0..count-1] with the window of that kind and stores its name; returns the
    // length of the name (count 0 only stores the name), or the kind itself when it is unknown.
    int generate(float* values, int count, int kind, int option = 0);
    CString getName(int kind) const;
    // Kinds offered in window choice lists: 0 .. getCount()-1.
    int getCount() const { return 17; }

    const float* coefficients() const { return m_coeff; }
    int size() const { return m_size; }
    int kind() const { return m_kind; }
    const char* name() const { return m_name; }

private:
    char m_name[1024];
    int m_size = 0;
    int m_kind = -1;
    int m_option = 0;
    float* m_coeff = nullptr;
    int m_capacity = 0;
};
