// The string prefixes and value encodings every settings record relies on.
#include "tests/settings/archive_util.h"

#include <cstring>

namespace {

struct PrefixCase {
    size_t length;
    Bytes prefix;
};

TEST(ArchiveEncoding, StringPrefixesAreByteExact) {
    const PrefixCase cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text(std::string(c.length, 'a'));
        Bytes bytes = StoreBytes([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        CString back;
        ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ar >> back; }));
        EXPECT_EQ(back, text);
    }
}

TEST(ArchiveEncoding, ValuesAreLittleEndianAndPacked) {
    Bytes bytes = StoreBytes([](CArchive& ar) {
        ar << static_cast<int32_t>(-2) << static_cast<uint32_t>(0x01020304u) << 1.0 << static_cast<BYTE>(7);
    });
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 7};
    EXPECT_EQ(bytes, expected);
}

TEST(ArchiveEncoding, StringsOfOlderFilesInWindows1252AreConverted) {
    const Bytes bytes = {0x05, 'M', 0xFC, 'l', 'l', 0xB0};
    CString s;
    ASSERT_TRUE(LoadBytes(bytes, [&](CArchive& ar) { ar >> s; }));
    EXPECT_STREQ(s.GetString(), "M\xC3\xBCll\xC2\xB0");
    // UTF-8 text is stored as its bytes and read back unchanged.
    const CString utf8("\xC3\xA4\xE2\x82\xAC");
    Bytes stored = StoreBytes([&](CArchive& ar) { ar << utf8; });
    EXPECT_EQ(stored.size(), 6u);
    CString back;
    ASSERT_TRUE(LoadBytes(stored, [&](CArchive& ar) { ar >> back; }));
    EXPECT_EQ(back, utf8);
}

TEST(ArchiveEncoding, ReadsPastTheEndRaiseTheArchiveException) {
    int32_t v = 0;
    EXPECT_FALSE(LoadBytes({0x01, 0x02, 0x03}, [&](CArchive& ar) { ar >> v; }));
    CString s;
    EXPECT_FALSE(LoadBytes({0x05, 'a', 'b'}, [&](CArchive& ar) { ar >> s; }));
    // A 2 GiB string announced in seven bytes is refused before its bytes are allocated.
    EXPECT_FALSE(LoadBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [&](CArchive& ar) { ar >> s; }));
}

TEST(ArchiveEncoding, CheckAvailableComparesWithWhatIsLeft) {
    const Bytes bytes(12, 0);
    EXPECT_TRUE(LoadBytes(bytes, [](CArchive& ar) {
        int32_t v;
        ar >> v;
        EXPECT_EQ(ar.GetBytesLeft(), 8u);
        ar.CheckAvailable(2, 4);
    }));
    EXPECT_FALSE(LoadBytes(bytes, [](CArchive& ar) { ar.CheckAvailable(4, 4); }));
    EXPECT_FALSE(LoadBytes(bytes, [](CArchive& ar) { ar.CheckAvailable(~0ull, 4); }));
}

} // namespace
