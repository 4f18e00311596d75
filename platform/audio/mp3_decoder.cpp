#include "platform/audio/mp3_decoder.h"

#include <algorithm>
#include <mpg123.h>
#include <mutex>

struct QvxMp3Decoder {
    mpg123_handle* handle = nullptr;
    int channels = 0;
    long sampleRate = 0;
};

namespace {

// Decodes the stream's frames whole, 16-bit at the stream's own rate and channels: no gapless trimming
// and no decoding of the encoder's info frame, so that a file gives the frames it always gave.
bool Configure(mpg123_handle* h) {
    if (mpg123_param(h, MPG123_FLAGS, MPG123_QUIET, 0) != MPG123_OK ||
        mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0) != MPG123_OK ||
        mpg123_param(h, MPG123_RESYNC_LIMIT, -1, 0) != MPG123_OK) // search the whole file for frames
        return false;
    mpg123_format_none(h);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        if (mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
            return false;
    return mpg123_open_feed(h) == MPG123_OK;
}

void Describe(QvxMp3Decoder* d, QvxMp3FrameData* frame) {
    mpg123_frameinfo2 info{};
    if (mpg123_info2(d->handle, &info) != MPG123_OK)
        return;
    frame->headerParsed = 1;
    frame->channels = d->channels;
    frame->sampleRate = static_cast<int>(d->sampleRate);
    frame->bitrate = info.bitrate;
    frame->mode = info.mode;
    frame->modeExtension = info.mode_ext;
    frame->frameSize = mpg123_spf(d->handle);
    const off_t samples = mpg123_length(d->handle);
    frame->samples = samples > 0 ? static_cast<unsigned long>(samples) : 0;
    const off_t frames = mpg123_framelength(d->handle);
    frame->totalFrames = frames > 0 ? static_cast<int>(frames) : 0;
    const off_t number = mpg123_tellframe(d->handle);
    frame->frameNumber = number > 0 ? static_cast<int>(number) : 0;
}

} // namespace

HQVXMP3 QvxMp3DecoderCreate() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return nullptr;
    if (!Configure(h)) {
        mpg123_delete(h);
        return nullptr;
    }
    auto* d = new QvxMp3Decoder;
    d->handle = h;
    return d;
}

int QvxMp3Decode(HQVXMP3 decoder, unsigned char* bytes, size_t length, short* left, short* right,
                 QvxMp3FrameData* frame) {
    if (!decoder)
        return -1;
    if (bytes && length > 0 && mpg123_feed(decoder->handle, bytes, length) != MPG123_OK)
        return -1;
    for (;;) {
        off_t number = 0;
        unsigned char* audio = nullptr;
        size_t size = 0;
        const int result = mpg123_decode_frame(decoder->handle, &number, &audio, &size);
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(decoder->handle, &decoder->sampleRate, &decoder->channels, &encoding);
            continue;
        }
        if (result == MPG123_NEED_MORE || result == MPG123_DONE)
            return 0;
        if (result != MPG123_OK)
            return -1;
        if (frame)
            Describe(decoder, frame);
        const int channels = decoder->channels == 2 ? 2 : 1;
        const short* pcm = reinterpret_cast<const short*>(audio);
        const int samples = static_cast<int>(
            std::min<size_t>(size / (sizeof(short) * channels), static_cast<size_t>(kQvxMp3MaxFrameSamples)));
        if (channels == 2) {
            for (int i = 0; i < samples; ++i) {
                left[i] = pcm[2 * i];
                right[i] = pcm[2 * i + 1];
            }
        } else {
            std::copy(pcm, pcm + samples, left);
        }
        return samples;
    }
}

void QvxMp3DecoderRelease(HQVXMP3 decoder) {
    if (!decoder)
        return;
    mpg123_delete(decoder->handle);
    delete decoder;
}
