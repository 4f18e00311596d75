#include "capture_server/property_printer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "capture_server/format_names.h"

namespace {

unsigned U16(const unsigned char* p) {
    return static_cast<unsigned>(p[0] | (p[1] << 8));
}

unsigned U32(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8) | (static_cast<unsigned>(p[2]) << 16) |
           (static_cast<unsigned>(p[3]) << 24);
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string KeyText(const QvxPropertyKey& key) {
    std::string name = PropertyKeyName(key);
    if (!name.empty())
        return name;
    return GuidText(key.fmtid) + Printf(",%u", static_cast<unsigned>(key.pid));
}

// The WAVEFORMATEX fields, with the given prefix before each name.
std::string ExFields(const unsigned char* b, const char* prefix) {
    unsigned tag = U16(b);
    std::string s;
    s += Printf("        %swFormatTag: %u (%s)\n", prefix, tag, FormatTagName(tag).c_str());
    s += Printf("        %snChannels: %u\n", prefix, U16(b + 2));
    s += Printf("        %snSamplesPerSec: %u\n", prefix, U32(b + 4));
    s += Printf("        %snAvgBytesPerSec: %u\n", prefix, U32(b + 8));
    s += Printf("        %snBlockAlign: %u\n", prefix, U16(b + 12));
    s += Printf("        %swBitsPerSample: %u\n", prefix, U16(b + 14));
    s += Printf("        %scbSize: %u\n", prefix, U16(b + 16));
    return s;
}

} // namespace

std::string HexLines(const unsigned char* bytes, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i += 8) {
        s += "    ";
        for (size_t k = i; k < n && k < i + 8; ++k) {
            if (k > i)
                s += k - i == 4 ? "  " : " ";
            s += Printf("%02x", bytes[k]);
        }
        s += "\n";
    }
    return s;
}

std::string WaveFormatBlobText(const unsigned char* b, size_t n) {
    if (n < 16)
        return Printf("ERROR: Wave format is only %u bytes, smaller even than a PCMWAVEFORMAT (%zu bytes)\n",
                      static_cast<unsigned>(n), static_cast<size_t>(16));
    unsigned tag = U16(b);
    if (n == 16) {
        if (tag != 1)
            return Printf("ERROR: PCMWAVEFORMAT has invalid format tag %u (expected %u)\n", tag, 1u);
        return Printf("    PCMWAVEFORMAT\n        wf.wFormatTag: %u (%s)\n        wf.nChannels: %u\n"
                      "        wf.nSamplesPerSec: %u\n        wf.nAvgBytesPerSec: %u\n        wf.nBlockAlign: %u\n"
                      "        wBitsPerSample: %u\n",
                      tag, FormatTagName(tag).c_str(), U16(b + 2), U32(b + 4), U32(b + 8), U16(b + 12),
                      U16(b + 14));
    }
    if (n == 17)
        return Printf("ERROR: Wave format is %u bytes, bigger than a PCMWAVEFORMAT (%zu bytes) but smaller than "
                      "a WAVEFORMATEX (%zu bytes)\n",
                      17u, static_cast<size_t>(16), static_cast<size_t>(18));
    unsigned cbSize = U16(b + 16);
    if (n != 18 + static_cast<size_t>(cbSize))
        return Printf("ERROR: Wave format takes up %u bytes but sizeof(WAVEFORMATEX) + pWfx->cbSize is %zu bytes\n",
                      static_cast<unsigned>(n), static_cast<size_t>(18 + cbSize));
    if (tag == 1 && cbSize != 0)
        return Printf("ERROR: cbSize for a WAVE_FORMAT_PCM format must be 0, not %u\n", cbSize);
    if (tag == 0xFFFE) {
        if (cbSize < 22)
            return Printf("ERROR: cbSize for a WAVE_FORMAT_EXTENSIBLE format must be at least "
                          "sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX) (%zu), not %u\n",
                          static_cast<size_t>(22), cbSize);
        GUID sub;
        sub.Data1 = U32(b + 24);
        sub.Data2 = static_cast<WORD>(U16(b + 28));
        sub.Data3 = static_cast<WORD>(U16(b + 30));
        std::memcpy(sub.Data4, b + 32, 8);
        std::string s = "    WAVEFORMATEXTENSIBLE\n" + ExFields(b, "Format.");
        s += Printf("        Samples.wValidBitsPerSample: %u\n", U16(b + 18));
        s += Printf("        dwChannelMask: 0x%x\n", U32(b + 20));
        s += "        SubFormat: " + GuidText(sub) + " (" + SubFormatName(sub) + ")\n";
        if (cbSize > 22)
            s += "    Trailing bytes:\n\n" + HexLines(b + 40, cbSize - 22);
        return s;
    }
    std::string s = "    WAVEFORMATEX\n" + ExFields(b, "");
    if (cbSize != 0)
        s += "    Trailing bytes:\n" + HexLines(b + 18, cbSize);
    return s;
}

std::string PropertyLine(const QvxPropertyValue& v) {
    std::string key = KeyText(v.key);
    switch (v.type) {
    case QVX_PROP_BOOL:
        return Printf("%s: VT_BOOL 0x%x\n", key.c_str(), v.boolean ? 1u : 0u);
    case QVX_PROP_UI4:
        return Printf("%s: VT_UI4 %u\n", key.c_str(), v.ui4);
    case QVX_PROP_UI8:
        return Printf("%s: VT_UI8 %llu\n", key.c_str(), static_cast<unsigned long long>(v.ui8));
    case QVX_PROP_TEXT:
        return key + ": VT_LPWSTR " + v.text + "\n";
    case QVX_PROP_GUID:
        return key + ": VT_CLSID " + GuidText(v.guid) + "\n";
    case QVX_PROP_BLOB: {
        std::string s = Printf("%s VT_BLOB of size %u\n", key.c_str(), static_cast<unsigned>(v.blob.size()));
        if (v.key == QVX_PKEY_DeviceFormat)
            s += WaveFormatBlobText(v.blob.data(), v.blob.size());
        else
            s += HexLines(v.blob.data(), v.blob.size());
        return s;
    }
    default:
        return Printf("ERROR: %s: Unrecognized vartype %u\n", key.c_str(), static_cast<unsigned>(v.type));
    }
}
