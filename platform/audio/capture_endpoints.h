#pragma once
// The capture devices as endpoints: an id (the ALSA PCM name: "pulse", "default", "hw:CARD=…,DEV=…",
// or "Loopback"), a description, the card, and an ordered list of typed properties, the description
// at index 3 and the device's default format as a wave-format blob under QVX_PKEY_DeviceFormat.
// Streams open with exactly the asked format (the hardware is not converted for) and the asked buffer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_endpoint.h"
#include "platform/system/guid.h"

struct QvxPropertyKey {
    GUID fmtid;
    DWORD pid;
};

inline bool operator==(const QvxPropertyKey& a, const QvxPropertyKey& b) {
    return a.fmtid == b.fmtid && a.pid == b.pid;
}

// The layer's own property keys.
extern const QvxPropertyKey QVX_PKEY_FriendlyName;          // text: the description
extern const QvxPropertyKey QVX_PKEY_InterfaceFriendlyName; // text: the card
extern const QvxPropertyKey QVX_PKEY_EndpointGuid;          // GUID made from the id
extern const QvxPropertyKey QVX_PKEY_Description;           // text: the description
extern const QvxPropertyKey QVX_PKEY_DeviceFormat;          // blob: WAVEFORMATEX of the default format
extern const QvxPropertyKey QVX_PKEY_IsLoopback;            // bool
extern const QvxPropertyKey QVX_PKEY_Id;                    // text: the id

enum QvxPropertyType { QVX_PROP_BOOL = 11, QVX_PROP_UI4 = 19, QVX_PROP_UI8 = 21, QVX_PROP_TEXT = 31,
                       QVX_PROP_GUID = 72, QVX_PROP_BLOB = 65 };

struct QvxPropertyValue {
    QvxPropertyKey key{};
    int type = QVX_PROP_TEXT; // the variant type numbers; another number is a type the layer lacks
    bool boolean = false;
    uint32_t ui4 = 0;
    uint64_t ui8 = 0;
    std::string text;
    GUID guid{};
    std::vector<unsigned char> blob;
};

struct QvxCaptureEndpoint {
    std::string id;
    std::string description;
    std::string card;
    std::vector<QvxPropertyValue> properties;
    bool loopback = false; // served by the layer's loop
};

// Every capture device in the order of the layer's device list (or the test's list).
std::vector<QvxCaptureEndpoint> QvxCaptureEndpoints();
// The default capture device ("pulse" when there is one, else "default", else the first); false when
// there is none.
bool QvxDefaultCaptureEndpoint(QvxCaptureEndpoint* endpoint);
// The endpoint of the id; false when no device has it.
bool QvxCaptureEndpointById(const std::string& id, QvxCaptureEndpoint* endpoint);
// A 16-bit capture stream of exactly the rate and channels with a buffer of bufferMs; null with the
// wave error when the device cannot give it.
std::unique_ptr<QvxPcmEndpoint> QvxOpenCaptureStream(const QvxCaptureEndpoint& endpoint, int rate,
                                                     int channels, int bufferMs, unsigned* error);

// Test hook: the list from now on (ids of endpoints marked loopback open the layer's loop of that
// name); an empty list returns to the real devices.
void QvxSetTestCaptureEndpoints(const std::vector<QvxCaptureEndpoint>& endpoints);
// The properties the layer gives a device (friendly name, card, GUID, description, format, loopback,
// id); tests build their endpoints with it.
std::vector<QvxPropertyValue> QvxEndpointProperties(const std::string& id, const std::string& description,
                                                    const std::string& card, bool loopback, int rate,
                                                    int channels);
