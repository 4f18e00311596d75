#include "platform/audio/capture_endpoints.h"

#include <mutex>

#include "platform/audio/alsa_pcm_endpoint.h"
#include "platform/audio/audio_devices.h"
#include "platform/audio/loopback_endpoint.h"

const QvxPropertyKey QVX_PKEY_FriendlyName = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};
const QvxPropertyKey QVX_PKEY_InterfaceFriendlyName = {
    {0x026e516e, 0xb814, 0x414b, {0x83, 0xcd, 0x85, 0x6d, 0x6f, 0xef, 0x48, 0x22}}, 2};
const QvxPropertyKey QVX_PKEY_EndpointGuid = {
    {0x1da5d803, 0xd492, 0x4edd, {0x8c, 0x23, 0xe0, 0xc0, 0xff, 0xee, 0x7f, 0x0e}}, 4};
const QvxPropertyKey QVX_PKEY_Description = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 2};
const QvxPropertyKey QVX_PKEY_DeviceFormat = {
    {0xf19f064d, 0x082c, 0x4e27, {0xbc, 0x73, 0x68, 0x82, 0xa1, 0xbb, 0x8e, 0x4c}}, 0};
const QvxPropertyKey QVX_PKEY_IsLoopback = {
    {0x5b1c3a70, 0x41d2, 0x4b8e, {0x9a, 0x61, 0x0d, 0x2e, 0x71, 0x44, 0x10, 0x01}}, 1};
const QvxPropertyKey QVX_PKEY_Id = {
    {0x5b1c3a70, 0x41d2, 0x4b8e, {0x9a, 0x61, 0x0d, 0x2e, 0x71, 0x44, 0x10, 0x01}}, 2};

namespace {

std::mutex g_lock;
std::vector<QvxCaptureEndpoint> g_test;

QvxPropertyValue Text(const QvxPropertyKey& key, const std::string& text) {
    QvxPropertyValue v;
    v.key = key;
    v.type = QVX_PROP_TEXT;
    v.text = text;
    return v;
}

void PutLE(std::vector<unsigned char>& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A GUID that the id always gives (FNV-1a over the id, twice).
GUID GuidOf(const std::string& id) {
    uint64_t h1 = 1469598103934665603ull, h2 = 1099511628211ull;
    for (unsigned char c : id) {
        h1 = (h1 ^ c) * 1099511628211ull;
        h2 = (h2 ^ c) * 1469598103934665603ull + 7;
    }
    GUID g{};
    g.Data1 = static_cast<DWORD>(h1);
    g.Data2 = static_cast<WORD>(h1 >> 32);
    g.Data3 = static_cast<WORD>(((h1 >> 48) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<BYTE>(h2 >> (8 * i));
    return g;
}

QvxCaptureEndpoint FromDevice(const QvxAudioDevice& d) {
    QvxCaptureEndpoint e;
    e.loopback = d.loopback;
    if (d.module.compare(0, 6, "plughw") == 0)
        e.id = d.module.substr(4);
    else
        e.id = d.module;
    if (d.module == "pulse") {
        e.description = "PulseAudio Sound Server";
        e.card = "PulseAudio";
    } else if (d.module == "default") {
        e.description = "Default ALSA Capture Device";
        e.card = "ALSA";
    } else if (d.loopback) {
        e.description = d.name;
        e.card = "Loopback";
    } else {
        e.description = d.name;
        size_t paren = d.name.find(" (");
        e.card = paren == std::string::npos ? d.name : d.name.substr(0, paren);
    }
    e.properties = QvxEndpointProperties(e.id, e.description, e.card, e.loopback, 48000, 2);
    return e;
}

} // namespace

std::vector<QvxPropertyValue> QvxEndpointProperties(const std::string& id, const std::string& description,
                                                    const std::string& card, bool loopback, int rate,
                                                    int channels) {
    std::vector<QvxPropertyValue> p;
    p.push_back(Text(QVX_PKEY_FriendlyName, description));
    p.push_back(Text(QVX_PKEY_InterfaceFriendlyName, card));
    QvxPropertyValue g;
    g.key = QVX_PKEY_EndpointGuid;
    g.type = QVX_PROP_GUID;
    g.guid = GuidOf(id);
    p.push_back(g);
    p.push_back(Text(QVX_PKEY_Description, description));
    QvxPropertyValue f;
    f.key = QVX_PKEY_DeviceFormat;
    f.type = QVX_PROP_BLOB;
    uint32_t align = static_cast<uint32_t>(channels) * 2;
    PutLE(f.blob, 1, 2);
    PutLE(f.blob, static_cast<uint32_t>(channels), 2);
    PutLE(f.blob, static_cast<uint32_t>(rate), 4);
    PutLE(f.blob, static_cast<uint32_t>(rate) * align, 4);
    PutLE(f.blob, align, 2);
    PutLE(f.blob, 16, 2);
    PutLE(f.blob, 0, 2);
    p.push_back(f);
    QvxPropertyValue b;
    b.key = QVX_PKEY_IsLoopback;
    b.type = QVX_PROP_BOOL;
    b.boolean = loopback;
    p.push_back(b);
    p.push_back(Text(QVX_PKEY_Id, id));
    return p;
}

std::vector<QvxCaptureEndpoint> QvxCaptureEndpoints() {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_test.empty())
            return g_test;
    }
    std::vector<QvxCaptureEndpoint> list;
    for (const auto& d : QvxAudioDevices(true))
        list.push_back(FromDevice(d));
    return list;
}

bool QvxDefaultCaptureEndpoint(QvxCaptureEndpoint* endpoint) {
    std::vector<QvxCaptureEndpoint> list = QvxCaptureEndpoints();
    if (list.empty())
        return false;
    for (const char* id : {"pulse", "default"})
        for (const auto& e : list)
            if (e.id == id) {
                *endpoint = e;
                return true;
            }
    *endpoint = list[0];
    return true;
}

bool QvxCaptureEndpointById(const std::string& id, QvxCaptureEndpoint* endpoint) {
    for (const auto& e : QvxCaptureEndpoints())
        if (e.id == id) {
            *endpoint = e;
            return true;
        }
    return false;
}

std::unique_ptr<QvxPcmEndpoint> QvxOpenCaptureStream(const QvxCaptureEndpoint& endpoint, int rate,
                                                     int channels, int bufferMs, unsigned* error) {
    *error = MMSYSERR_NOERROR;
    QvxPcmFormat format;
    format.rate = rate;
    format.channels = channels;
    format.bits = 16;
    if (rate <= 0 || channels <= 0 || bufferMs <= 0) {
        *error = WAVERR_BADFORMAT;
        return nullptr;
    }
    if (endpoint.loopback)
        return std::make_unique<QvxLoopbackEndpoint>(endpoint.id, true, format);
    return QvxAlsaPcmEndpoint::Open(endpoint.id, true, format, error, static_cast<unsigned>(bufferMs) * 1000,
                                    true);
}

void QvxSetTestCaptureEndpoints(const std::vector<QvxCaptureEndpoint>& endpoints) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_test = endpoints;
}
