#include "platform/audio/mp3_decoder.h"

#include <cstdarg>
#include <lame/lame.h>

struct QvxMp3Decoder {
    hip_t hip;
};

namespace {

// The decoder's own reports would go to standard error for every broken frame of a damaged file.
void Quiet(const char*, va_list) {}

} // namespace

HQVXMP3 QvxMp3DecoderCreate() {
    hip_t hip = hip_decode_init();
    if (!hip)
        return nullptr;
    hip_set_errorf(hip, &Quiet);
    hip_set_debugf(hip, &Quiet);
    hip_set_msgf(hip, &Quiet);
    return new QvxMp3Decoder{hip};
}

int QvxMp3Decode(HQVXMP3 decoder, unsigned char* bytes, size_t length, short* left, short* right,
                 QvxMp3FrameData* frame) {
    if (!decoder)
        return -1;
    mp3data_struct data{};
    static unsigned char none[1];
    int n = hip_decode1_headers(decoder->hip, bytes ? bytes : none, bytes ? length : 0, left, right, &data);
    if (frame) {
        frame->headerParsed = data.header_parsed;
        if (data.header_parsed) {
            frame->channels = data.stereo;
            frame->sampleRate = data.samplerate;
            frame->bitrate = data.bitrate;
            frame->mode = data.mode;
            frame->modeExtension = data.mode_ext;
            frame->frameSize = data.framesize;
            frame->samples = data.nsamp;
            frame->totalFrames = data.totalframes;
            frame->frameNumber = data.framenum;
        }
    }
    return n;
}

void QvxMp3DecoderRelease(HQVXMP3 decoder) {
    if (!decoder)
        return;
    hip_decode_exit(decoder->hip);
    delete decoder;
}
