#include "settings/polar_sweep_settings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "platform/base/file_ptr.h"
#include "platform/system/file_api.h"

IMPLEMENT_SERIAL(CPolar_sweep_settings, CObject, 1)
IMPLEMENT_SERIAL(CPolar_sweep_results, CObject, 1)

namespace {

bool WriteU32(FILE* f, uint32_t v) {
    unsigned char b[4];
    PutLE32(b, v);
    return std::fwrite(b, 1, 4, f) == 4;
}
bool ReadU32(FILE* f, uint32_t& v) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    v = GetLE32(b);
    return true;
}

// Row values as little-endian float32 through a buffer.
bool WriteRow(FILE* f, const std::vector<float>& row) {
    std::vector<unsigned char> buf(row.size() * 4);
    for (size_t i = 0; i < row.size(); ++i) {
        uint32_t v;
        std::memcpy(&v, &row[i], 4);
        PutLE32(&buf[4 * i], v);
    }
    return std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
}
bool ReadRow(FILE* f, std::vector<float>& row) {
    std::vector<unsigned char> buf(row.size() * 4);
    if (std::fread(buf.data(), 1, buf.size(), f) != buf.size())
        return false;
    for (size_t i = 0; i < row.size(); ++i) {
        uint32_t v = GetLE32(&buf[4 * i]);
        std::memcpy(&row[i], &v, 4);
    }
    return true;
}

} // namespace

void CPolar_sweep_settings::copyFrom(const CPolar_sweep_settings& o) {
    stepDuration = o.stepDuration;
    offsetAngle = o.offsetAngle;
    startAngle = o.startAngle;
    stepSize = o.stepSize;
    stopAngle = o.stopAngle;
    device = o.device;
}

double CPolar_sweep_settings::getAngle(int n) const {
    const double step = startAngle > stopAngle ? -stepSize : stepSize;
    return offsetAngle + startAngle + step * n;
}

bool CPolar_sweep_results::allocate() {
    rows.clear();
    if (angles < 0 || angles > kMaxAngles || channels < 0 || bins < 0)
        return false;
    const uint64_t perRow = static_cast<uint64_t>(channels) * static_cast<uint64_t>(bins);
    if (perRow > kMaxValues || perRow * static_cast<uint64_t>(angles) > kMaxValues)
        return false;
    rows.resize(static_cast<size_t>(angles));
    for (std::vector<float>& row : rows)
        row.assign(static_cast<size_t>(perRow), 0.0f);
    return true;
}

void CPolar_sweep_results::release() {
    if (rows.empty())
        return;
    rows.clear();
    rows.shrink_to_fit();
    angles = 0;
    bins = 0;
}

float CPolar_sweep_results::getValue(int angle, int channel) const {
    if (angle < 0 || angle >= static_cast<int>(rows.size()) || channel < 0 || channel >= channels ||
        sampleRate <= 0.0)
        return 0.0f;
    const double pos = std::trunc(plotFrequency / sampleRate * fftSize);
    if (!(pos >= 0.0) || pos >= bins)
        return 0.0f;
    const size_t index = static_cast<size_t>(pos) + static_cast<size_t>(channel) * bins;
    const std::vector<float>& row = rows[static_cast<size_t>(angle)];
    return index < row.size() ? row[index] : 0.0f;
}

int CPolar_sweep_results::writeFile(const CString& path) const {
    FilePtr f(std::fopen(path, "wb"));
    if (!f)
        return -1;
    unsigned char h[kHeaderLength] = {};
    PutLE32(h + 0, 0);
    PutLEDouble(h + 4, settings.stepDuration);
    PutLEDouble(h + 12, settings.offsetAngle);
    PutLEDouble(h + 20, settings.startAngle);
    PutLEDouble(h + 28, settings.stepSize);
    PutLEDouble(h + 36, settings.stopAngle);
    PutLE32(h + 44, static_cast<uint32_t>(settings.device));
    PutLE32(h + 80, static_cast<uint32_t>(resultWord));
    PutLEDouble(h + 84, plotFrequency);
    PutLEDouble(h + 92, sampleRate);
    // Without rows there are no values, whatever the sizes say.
    const int32_t rowCount = static_cast<int32_t>(rows.size());
    const int32_t a = rowCount;
    const int32_t b = rowCount ? bins : 0;
    PutLE32(h + 100, static_cast<uint32_t>(channels));
    PutLE32(h + 104, static_cast<uint32_t>(fftSize));
    PutLE32(h + 108, static_cast<uint32_t>(a));
    PutLE32(h + 112, static_cast<uint32_t>(b));
    const uint64_t perRow = rowCount ? rows[0].size() : 0;
    bool ok = WriteU32(f.get(), kHeaderLength) &&
              std::fwrite(h, 1, kHeaderLength, f.get()) == kHeaderLength &&
              WriteU32(f.get(), static_cast<uint32_t>(perRow * a * 4)) && WriteU32(f.get(), 1);
    for (const std::vector<float>& row : rows)
        ok = ok && WriteRow(f.get(), row);
    FILE* raw = f.release();
    ok = (std::fclose(raw) == 0) && ok;
    return ok ? 0 : -1;
}

int CPolar_sweep_results::readFile(const CString& path) {
    FilePtr f(std::fopen(path, "rb"));
    if (!f)
        return -1;
    ULONGLONG fileSize = 0;
    bool regular = false;
    if (!QvxGetStreamFileSize(f.get(), &fileSize, &regular) || !regular)
        return -1;
    uint32_t headerLength;
    if (!ReadU32(f.get(), headerLength) || headerLength < kHeaderFixedPart ||
        static_cast<uint64_t>(headerLength) + 12 > fileSize)
        return -1;
    unsigned char h[kHeaderFixedPart];
    if (std::fread(h, 1, kHeaderFixedPart, f.get()) != kHeaderFixedPart)
        return -1;
    if (std::fseek(f.get(), static_cast<long>(4 + headerLength), SEEK_SET) != 0)
        return -1;
    uint32_t dataSize, format;
    if (!ReadU32(f.get(), dataSize) || !ReadU32(f.get(), format))
        return -1;
    const int32_t ch = GetLEInt32(h + 100), a = GetLEInt32(h + 108), b = GetLEInt32(h + 112);
    if (ch < 0 || a < 0 || a > kMaxAngles || b < 0)
        return -1;
    const uint64_t perRow = static_cast<uint64_t>(ch) * static_cast<uint64_t>(b);
    if (perRow > kMaxValues || perRow * static_cast<uint64_t>(a) * 4 > fileSize - 12 - headerLength)
        return -1;
    std::vector<std::vector<float>> data(static_cast<size_t>(a));
    for (std::vector<float>& row : data) {
        row.resize(static_cast<size_t>(perRow));
        if (!ReadRow(f.get(), row))
            return -1;
    }

    release();
    settings.stepDuration = GetLEDouble(h + 4);
    settings.offsetAngle = GetLEDouble(h + 12);
    settings.startAngle = GetLEDouble(h + 20);
    settings.stepSize = GetLEDouble(h + 28);
    settings.stopAngle = GetLEDouble(h + 36);
    settings.device = GetLEInt32(h + 44);
    resultWord = GetLEInt32(h + 80);
    plotFrequency = GetLEDouble(h + 84);
    sampleRate = GetLEDouble(h + 92);
    channels = ch;
    fftSize = GetLEInt32(h + 104);
    angles = a;
    bins = b;
    rows.swap(data);
    return 0;
}

int CPolar_sweep_results::writeText(const CString& path) const {
    FilePtr f(std::fopen(path, "w"));
    if (!f)
        return -1;
    CString line("Angle");
    for (size_t n = 0; n < rows.size(); ++n)
        line.AppendFormat("\t%.1f\xC2\xB0", settings.getAngle(static_cast<int>(n)));
    line += "\n";
    bool ok = std::fputs(line, f.get()) >= 0;
    for (int i = 0; i < bins && ok; ++i) {
        line.Format("%eHz", fftSize ? i * sampleRate / fftSize : 0.0);
        for (const std::vector<float>& row : rows)
            line.AppendFormat("\t%e", i < static_cast<int>(row.size()) ? static_cast<double>(row[i]) : 0.0);
        line += "\n";
        ok = std::fputs(line, f.get()) >= 0;
    }
    FILE* raw = f.release();
    ok = (std::fclose(raw) == 0) && ok;
    return ok ? 0 : -1;
}
