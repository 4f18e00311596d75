#include "platform/audio/pcm_endpoint.h"

#include "platform/audio/alsa_pcm_endpoint.h"
#include "platform/audio/loopback_endpoint.h"

std::unique_ptr<QvxPcmEndpoint> QvxOpenPcmEndpoint(const QvxAudioDevice& device, bool capture,
                                                   const QvxPcmFormat& format, unsigned* error) {
    *error = MMSYSERR_NOERROR;
    if (device.loopback)
        return std::make_unique<QvxLoopbackEndpoint>(device.module, capture, format);
    return QvxAlsaPcmEndpoint::Open(device.module, capture, format, error);
}
