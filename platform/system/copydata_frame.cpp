#include "platform/system/copydata_frame.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t Get64(const uint8_t* p) {
    return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put64(std::vector<uint8_t>& out, uint64_t v) {
    Put32(out, static_cast<uint32_t>(v));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

// One length-prefixed text of a window-info answer at *pos.
FrameStatus GetText(const uint8_t* bytes, size_t size, size_t* pos, std::string* out) {
    if (size - *pos < 4)
        return FrameStatus::NeedMore;
    uint32_t n = Get32(bytes + *pos);
    if (n > kMaxWindowInfoText)
        return FrameStatus::Invalid;
    if (size - *pos - 4 < n)
        return FrameStatus::NeedMore;
    out->assign(reinterpret_cast<const char*>(bytes + *pos + 4), n);
    if (out->find('\0') != std::string::npos)
        return FrameStatus::Invalid;
    *pos += 4 + n;
    return FrameStatus::Complete;
}

} // namespace

FrameStatus DecodeCopyDataHeader(const uint8_t* bytes, size_t size, CopyDataHeader* out) {
    if (size < 4)
        return FrameStatus::NeedMore;
    if (Get32(bytes) != kCopyDataMagic)
        return FrameStatus::Invalid;
    if (size < kCopyDataHeaderSize)
        return FrameStatus::NeedMore;
    CopyDataHeader h;
    h.kind = Get32(bytes + 4);
    h.cbData = Get32(bytes + 8);
    uint32_t reserved = Get32(bytes + 12);
    h.senderWindow = Get64(bytes + 16);
    h.dwData = Get64(bytes + 24);
    if (reserved != 0 || h.cbData > kMaxCopyDataBytes)
        return FrameStatus::Invalid;
    if (h.kind != kFrameKindCopyData && h.kind != kFrameKindQuery)
        return FrameStatus::Invalid;
    if (h.kind == kFrameKindQuery && h.cbData != 0)
        return FrameStatus::Invalid;
    *out = h;
    return FrameStatus::Complete;
}

FrameStatus DecodeCopyDataFrame(const uint8_t* bytes, size_t size, CopyDataFrame* out, size_t* consumed) {
    CopyDataHeader h;
    FrameStatus st = DecodeCopyDataHeader(bytes, size, &h);
    if (st != FrameStatus::Complete)
        return st;
    if (size - kCopyDataHeaderSize < h.cbData)
        return FrameStatus::NeedMore;
    out->header = h;
    out->data.assign(bytes + kCopyDataHeaderSize, bytes + kCopyDataHeaderSize + h.cbData);
    if (consumed)
        *consumed = kCopyDataHeaderSize + h.cbData;
    return FrameStatus::Complete;
}

std::vector<uint8_t> EncodeCopyDataFrame(const CopyDataHeader& header, const void* data) {
    std::vector<uint8_t> out;
    out.reserve(kCopyDataHeaderSize + header.cbData);
    Put32(out, kCopyDataMagic);
    Put32(out, header.kind);
    Put32(out, header.cbData);
    Put32(out, 0);
    Put64(out, header.senderWindow);
    Put64(out, header.dwData);
    if (header.cbData && data) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + header.cbData);
    }
    return out;
}

std::vector<uint8_t> EncodeCopyDataResult(int64_t result) {
    std::vector<uint8_t> out;
    Put32(out, kCopyDataResultMagic);
    Put32(out, 0);
    Put64(out, static_cast<uint64_t>(result));
    return out;
}

FrameStatus DecodeCopyDataResult(const uint8_t* bytes, size_t size, int64_t* result) {
    if (size >= 4 && Get32(bytes) != kCopyDataResultMagic)
        return FrameStatus::Invalid;
    if (size < kCopyDataResultSize)
        return FrameStatus::NeedMore;
    if (Get32(bytes + 4) != 0)
        return FrameStatus::Invalid;
    *result = static_cast<int64_t>(Get64(bytes + 8));
    return FrameStatus::Complete;
}

std::vector<uint8_t> EncodeWindowInfo(const WindowInfoFrame& info) {
    std::vector<uint8_t> out;
    Put32(out, kWindowInfoMagic);
    Put32(out, info.thread);
    for (const std::string* s : {&info.title, &info.className}) {
        uint32_t n = static_cast<uint32_t>(std::min<size_t>(s->size(), kMaxWindowInfoText));
        Put32(out, n);
        out.insert(out.end(), s->begin(), s->begin() + n);
    }
    return out;
}

FrameStatus DecodeWindowInfo(const uint8_t* bytes, size_t size, WindowInfoFrame* out, size_t* consumed) {
    if (size >= 4 && Get32(bytes) != kWindowInfoMagic)
        return FrameStatus::Invalid;
    if (size < 8)
        return FrameStatus::NeedMore;
    WindowInfoFrame info;
    info.thread = Get32(bytes + 4);
    size_t pos = 8;
    FrameStatus st = GetText(bytes, size, &pos, &info.title);
    if (st != FrameStatus::Complete)
        return st;
    st = GetText(bytes, size, &pos, &info.className);
    if (st != FrameStatus::Complete)
        return st;
    *out = std::move(info);
    if (consumed)
        *consumed = pos;
    return FrameStatus::Complete;
}
