#include "settings/ref_curve.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/file_ptr.h"
#include "platform/base/text_encoding.h"
#include "platform/framework/archive.h"
#include "platform/system/file_api.h"

namespace {

template <class T> void Free(std::vector<T>& v) {
    v.clear();
    v.shrink_to_fit();
}
} // namespace

void CRefCurve::release() {
    Free(x);
    Free(y);
    Free(m_array3);
    Free(yOriginal);
    Free(m_array5);
    m_words[0] = m_words[1] = 0;
}

void CRefCurve::setFromArrays(int n, double r, const float* xs, const float* ys) {
    release();
    if (n < 0 || !ys)
        n = 0;
    y.assign(ys, ys + n);
    logX = 0;
    if (xs) {
        x.assign(xs, xs + n);
        hasX = 1;
        count = n;
        rate = r;
        rate2 = 0.0;
        count2 = 0;
    } else {
        yOriginal.resize(static_cast<size_t>(n));
        count = n;
        rate = rate2 = r;
        count2 = n;
        hasX = 0;
    }
    for (float& v : y)
        v = static_cast<float>(1.0 / (static_cast<double>(v) + 1e-20));
    if (!xs)
        yOriginal = y;
}

int CRefCurve::loadText(const CString& path) {
    FilePtr f(std::fopen(path, "r"));
    if (!f)
        return -1;
    int first = 0;
    if (std::fscanf(f.get(), "%i\n", &first) != 1)
        first = 0;
    release();
    name = path;
    if (first == kPairsMagic) {
        x.resize(kMaxPairs);
        y.resize(kMaxPairs);
        logX = 1;
        char word[64] = {};
        if (std::fscanf(f.get(), "%63s\n", word) == 1 && std::strlen(word) >= 3 && word[2] == 'n')
            logX = 0;
        int n = 0;
        while (n < kMaxPairs && std::fscanf(f.get(), "%f %f\n", &x[n], &y[n]) == 2)
            ++n;
        x.resize(static_cast<size_t>(n));
        y.resize(static_cast<size_t>(n));
        hasX = 1;
        count = n;
        rate = rate2 = 0.0;
        count2 = 0;
    } else if (first == kValuesMagic) {
        int n = 0, r = 0;
        if (std::fscanf(f.get(), "%i\n%i\n", &n, &r) != 2)
            return count = 0;
        // Every value takes at least one character and a separator: a count the rest of the file cannot
        // hold is refused before anything is allocated.
        ULONGLONG size = 0;
        const long pos = std::ftell(f.get());
        if (n < 0 || !QvxGetStreamFileSize(f.get(), &size) || pos < 0 ||
            static_cast<long long>(n) > (static_cast<long long>(size) - pos) / 2 + 1)
            return count = 0;
        std::vector<float> values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            if (std::fscanf(f.get(), "%e\n", &values[static_cast<size_t>(i)]) != 1)
                return count = 0;
        count = count2 = n;
        rate = rate2 = r;
        hasX = 0;
        y = values;
        yOriginal = values;
    }
    return count;
}

void CRefCurve::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int32_t w : storedWords)
            ar << w;
        const std::string& text = name.str();
        ar << static_cast<int32_t>(text.size());
        ar.Write(text.data(), static_cast<UINT>(text.size()));
        return;
    }
    int32_t words[4], n;
    for (int32_t& w : words)
        ar >> w;
    ar >> n;
    if (n < 0)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(n), 1);
    std::string raw(static_cast<size_t>(n), '\0');
    if (n > 0)
        ar.EnsureRead(&raw[0], static_cast<UINT>(n));
    for (int i = 0; i < 4; ++i)
        storedWords[i] = words[i];
    name = CString(LegacyTextToUtf8(raw));
}
