#pragma once
// MP3 frame decoding through libmpg123: bytes in, at most one frame of 16-bit samples per
// channel out, with the frame's data.
#include <cstddef>

// What the decoder learnt of the stream with the last call.
struct QvxMp3FrameData {
    int headerParsed = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitrate = 0; // kbit/s
    int mode = 0;
    int modeExtension = 0;
    int frameSize = 0; // samples per frame
    unsigned long samples = 0;
    int totalFrames = 0;
    int frameNumber = 0;
};

typedef struct QvxMp3Decoder* HQVXMP3;

constexpr int kQvxMp3MaxFrameSamples = 1152;

// Null when no decoder can be created.
HQVXMP3 QvxMp3DecoderCreate();
// Feeds bytes (none: go on with what is buffered) and decodes at most one frame into left and right
// (kQvxMp3MaxFrameSamples each; right only for two channels): the samples per channel decoded, 0 when more
// input is needed, negative on a decoding error.
int QvxMp3Decode(HQVXMP3 decoder, unsigned char* bytes, size_t length, short* left, short* right,
                 QvxMp3FrameData* frame);
void QvxMp3DecoderRelease(HQVXMP3 decoder);
