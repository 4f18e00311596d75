#include "platform/system/copydata_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Patch32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(CopyDataFrame, RoundTripsHeaderAndBytes) {
    const char bytes[] = "record bytes";
    CopyDataHeader h;
    h.cbData = sizeof bytes;
    h.senderWindow = 0x1234567890ull;
    h.dwData = 4;
    std::vector<uint8_t> f = EncodeCopyDataFrame(h, bytes);
    ASSERT_EQ(f.size(), kCopyDataHeaderSize + sizeof bytes);
    CopyDataFrame out;
    size_t used = 0;
    ASSERT_EQ(DecodeCopyDataFrame(f.data(), f.size(), &out, &used), FrameStatus::Complete);
    EXPECT_EQ(used, f.size());
    EXPECT_EQ(out.header.dwData, 4u);
    EXPECT_EQ(out.header.senderWindow, 0x1234567890ull);
    ASSERT_EQ(out.data.size(), sizeof bytes);
    EXPECT_EQ(std::memcmp(out.data.data(), bytes, sizeof bytes), 0);
    // Every cut-short prefix asks for more and never reads past its end.
    for (size_t n = 0; n < f.size(); ++n) {
        std::vector<uint8_t> cut(f.begin(), f.begin() + static_cast<long>(n));
        EXPECT_EQ(DecodeCopyDataFrame(cut.data(), cut.size(), &out, &used), FrameStatus::NeedMore) << n;
    }
}

TEST(CopyDataFrame, RefusesMalformedHeaders) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x11111111},
        {"kind", 4, 9},
        {"cbData above the bound", 8, kMaxCopyDataBytes + 1},
        {"cbData at the top of the range", 8, 0xFFFFFFFFu},
        {"reserved word", 12, 1},
    };
    for (const Case& c : cases) {
        CopyDataHeader h;
        std::vector<uint8_t> f = EncodeCopyDataFrame(h, nullptr);
        Patch32(f, c.at, c.value);
        CopyDataHeader out;
        // The header alone decides: an oversized frame is refused before its bytes are there.
        EXPECT_EQ(DecodeCopyDataHeader(f.data(), f.size(), &out), FrameStatus::Invalid) << c.what;
    }
    CopyDataHeader q;
    q.kind = kFrameKindQuery;
    q.cbData = 3;
    std::vector<uint8_t> f = EncodeCopyDataFrame(q, "abc");
    CopyDataHeader out;
    EXPECT_EQ(DecodeCopyDataHeader(f.data(), f.size(), &out), FrameStatus::Invalid) << "query with data";
    CopyDataHeader big;
    big.cbData = kMaxCopyDataBytes;
    std::vector<uint8_t> head = EncodeCopyDataFrame(big, nullptr);
    EXPECT_EQ(DecodeCopyDataHeader(head.data(), head.size(), &out), FrameStatus::Complete);
}

TEST(CopyDataFrame, AnswersRoundTripAndAreBounded) {
    std::vector<uint8_t> r = EncodeCopyDataResult(-5);
    int64_t v = 0;
    ASSERT_EQ(DecodeCopyDataResult(r.data(), r.size(), &v), FrameStatus::Complete);
    EXPECT_EQ(v, -5);
    r[0] ^= 1;
    EXPECT_EQ(DecodeCopyDataResult(r.data(), r.size(), &v), FrameStatus::Invalid);

    WindowInfoFrame info{42, "Tonvale", "QvxWindowPeer"};
    std::vector<uint8_t> f = EncodeWindowInfo(info);
    WindowInfoFrame out;
    size_t used = 0;
    ASSERT_EQ(DecodeWindowInfo(f.data(), f.size(), &out, &used), FrameStatus::Complete);
    EXPECT_EQ(used, f.size());
    EXPECT_EQ(out.thread, 42u);
    EXPECT_EQ(out.title, "Tonvale");
    EXPECT_EQ(out.className, "QvxWindowPeer");
    EXPECT_EQ(DecodeWindowInfo(f.data(), f.size() - 1, &out, &used), FrameStatus::NeedMore);
    Patch32(f, 8, kMaxWindowInfoText + 1); // the title's length
    EXPECT_EQ(DecodeWindowInfo(f.data(), f.size(), &out, &used), FrameStatus::Invalid);
}

} // namespace
