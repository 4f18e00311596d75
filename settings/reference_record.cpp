#include "settings/reference_record.h"

#include <cstdio>

#include "platform/base/file_ptr.h"
#include "platform/system/file_api.h"

BOOL CReferenceRecord::Load(const CString& path, int maxPoints) {
    FilePtr f(std::fopen(path, "r"));
    if (!f)
        return FALSE;
    int magic = 0, n = 0, rate = 0;
    if (std::fscanf(f.get(), "%i", &magic) != 1 || magic != kMagic)
        return FALSE;
    if (std::fscanf(f.get(), "%i %i", &n, &rate) != 2 || n < 0 || n > maxPoints)
        return FALSE;
    // Every value takes at least one character and a separator: a count the rest of the file cannot hold
    // is refused before anything is allocated.
    ULONGLONG size = 0;
    const long pos = std::ftell(f.get());
    if (!QvxGetStreamFileSize(f.get(), &size) || pos < 0 ||
        static_cast<long long>(n) > (static_cast<long long>(size) - pos) / 2 + 1)
        return FALSE;
    std::vector<float> values(static_cast<size_t>(n));
    for (float& v : values)
        if (std::fscanf(f.get(), "%e", &v) != 1)
            return FALSE;
    m_values = values;
    m_copy = std::move(values);
    m_nPoints = m_nPoints2 = n;
    m_nSampleRate = m_nSampleRate2 = rate;
    return TRUE;
}

void CReferenceRecord::Reset() {
    m_values.clear();
    m_values.shrink_to_fit();
    m_copy.clear();
    m_copy.shrink_to_fit();
    m_nPoints = m_nPoints2 = 0;
}

BOOL CReferenceRecord::Save(const CString& path, const float* values, int count, int sampleRate) {
    FilePtr f(std::fopen(path, "w"));
    if (!f)
        return FALSE;
    if (count < 0 || (count > 0 && !values))
        count = 0;
    std::fprintf(f.get(), "%i\n%i\n%i\n", kMagic, count, sampleRate);
    for (int i = 0; i < count; ++i)
        std::fprintf(f.get(), "%e\n", static_cast<double>(values[i]));
    return std::fflush(f.get()) == 0 && !std::ferror(f.get());
}
