// Any bytes as what arrives on a window's socket, or as an answer to a sender: the decoders must never
// read past what arrived, must refuse any length above their bounds, and what they accept must encode
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/copydata_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copies of exactly the arrived length, so that any reach beyond them is seen by the sanitizer.
    std::vector<uint8_t> bytes(data, data + size);

    CopyDataHeader head;
    FrameStatus hs = DecodeCopyDataHeader(bytes.data(), bytes.size(), &head);
    if (hs == FrameStatus::Complete && head.cbData > kMaxCopyDataBytes)
        std::abort();

    CopyDataFrame frame;
    size_t used = 0;
    FrameStatus fs = DecodeCopyDataFrame(bytes.data(), bytes.size(), &frame, &used);
    if (fs == FrameStatus::Complete) {
        if (hs != FrameStatus::Complete || used > size || frame.data.size() != frame.header.cbData)
            std::abort();
        std::vector<uint8_t> again = EncodeCopyDataFrame(frame.header, frame.data.data());
        if (again.size() != used || std::memcmp(again.data(), bytes.data(), used) != 0)
            std::abort();
    } else if (hs == FrameStatus::Invalid && fs != FrameStatus::Invalid) {
        std::abort();
    }

    int64_t result = 0;
    if (DecodeCopyDataResult(bytes.data(), bytes.size(), &result) == FrameStatus::Complete) {
        std::vector<uint8_t> again = EncodeCopyDataResult(result);
        if (std::memcmp(again.data(), bytes.data(), again.size()) != 0)
            std::abort();
    }

    WindowInfoFrame info;
    if (DecodeWindowInfo(bytes.data(), bytes.size(), &info, &used) == FrameStatus::Complete) {
        if (used > size || info.title.size() > kMaxWindowInfoText || info.className.size() > kMaxWindowInfoText)
            std::abort();
        std::vector<uint8_t> again = EncodeWindowInfo(info);
        if (again.size() != used || std::memcmp(again.data(), bytes.data(), used) != 0)
            std::abort();
    }
    return 0;
}
