#pragma once
// The frames that carry WM_COPYDATA and window queries between programs over a window's socket.
// Every number is little-endian. A request is a 32-byte header and cbData bytes:
//   0 magic "QVXC"   4 kind   8 cbData   12 reserved (0)   16 sender's window   24 dwData
// Answers: "QVXR" and the receiver's result as int64 (16 bytes), or for a query "QVXI", the window's
// thread id, then the title and the class name each as a uint32 length and its bytes.
// Decoders check every length against the bounds below before anything is allocated or copied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kCopyDataMagic = 0x43585651; // "QVXC"
constexpr uint32_t kCopyDataResultMagic = 0x52585651; // "QVXR"
constexpr uint32_t kWindowInfoMagic = 0x49585651; // "QVXI"
constexpr uint32_t kFrameKindCopyData = 1;
constexpr uint32_t kFrameKindQuery = 2;
constexpr size_t kCopyDataHeaderSize = 32;
constexpr size_t kCopyDataResultSize = 16;
constexpr uint32_t kMaxCopyDataBytes = 1u << 20; // far above the largest record a program sends
constexpr uint32_t kMaxWindowInfoText = 4096;

enum class FrameStatus { Complete, NeedMore, Invalid };

struct CopyDataHeader {
    uint32_t kind = kFrameKindCopyData;
    uint32_t cbData = 0;
    uint64_t senderWindow = 0;
    uint64_t dwData = 0;
};

struct CopyDataFrame {
    CopyDataHeader header;
    std::vector<uint8_t> data;
};

struct WindowInfoFrame {
    uint32_t thread = 0;
    std::string title;
    std::string className;
};

// NeedMore while fewer than the header's bytes are there; Invalid for a wrong magic, an unknown kind,
// a reserved word that is not 0, cbData above the bound or a query that carries data.
FrameStatus DecodeCopyDataHeader(const uint8_t* bytes, size_t size, CopyDataHeader* out);
// The whole request; *consumed is the frame's length when Complete.
FrameStatus DecodeCopyDataFrame(const uint8_t* bytes, size_t size, CopyDataFrame* out, size_t* consumed);
std::vector<uint8_t> EncodeCopyDataFrame(const CopyDataHeader& header, const void* data);

std::vector<uint8_t> EncodeCopyDataResult(int64_t result);
FrameStatus DecodeCopyDataResult(const uint8_t* bytes, size_t size, int64_t* result);

std::vector<uint8_t> EncodeWindowInfo(const WindowInfoFrame& info);
FrameStatus DecodeWindowInfo(const uint8_t* bytes, size_t size, WindowInfoFrame* out, size_t* consumed);
