#include "common/mem_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> FileBytes(FILE* f) {
    std::fflush(f);
    long end = std::ftell(f);
    std::rewind(f);
    std::vector<unsigned char> bytes(static_cast<size_t>(end));
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::rewind(f);
    return bytes;
}

FILE* FileWith(const std::vector<unsigned char>& bytes) {
    FILE* f = std::tmpfile();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::vector<unsigned char> SizeWord(int32_t n) {
    std::vector<unsigned char> v(4);
    std::memcpy(v.data(), &n, 4);
    return v;
}

TEST(MemStream, ValuesComeBackInTheOrderWritten) {
    CMemStream s;
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    s.Allocate(32);
    s.WriteInt(-7);
    s.WriteDouble(3.25);
    s.WriteInt(123456789);
    s.WriteDouble(-1e300);
    EXPECT_EQ(s.GetWritePos(), 24);
    int i1 = 0, i2 = 0;
    double d1 = 0, d2 = 0;
    s.ReadInt(&i1);
    s.ReadDouble(&d1);
    s.ReadInt(&i2);
    s.ReadDouble(&d2);
    EXPECT_EQ(i1, -7);
    EXPECT_EQ(d1, 3.25);
    EXPECT_EQ(i2, 123456789);
    EXPECT_EQ(d2, -1e300);
    EXPECT_EQ(s.GetReadPos(), 24);
}

TEST(MemStream, FileBlockIsTheSizeThenTheWholeBuffer) {
    CMemStream s;
    s.Allocate(16);
    s.WriteInt(0x01020304);
    s.WriteDouble(2.5);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(s.WriteToFile(f), 16);
    auto bytes = FileBytes(f);
    ASSERT_EQ(bytes.size(), 20u);
    const unsigned char head[8] = {16, 0, 0, 0, 0x04, 0x03, 0x02, 0x01};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(bytes[static_cast<size_t>(i)], head[i]) << i;
    double d;
    std::memcpy(&d, bytes.data() + 8, 8);
    EXPECT_EQ(d, 2.5);

    CMemStream back;
    EXPECT_EQ(back.ReadFromFile(f), 16);
    EXPECT_EQ(back.GetSize(), 16);
    EXPECT_EQ(back.GetReadPos(), 0);
    int i = 0;
    double d2 = 0;
    back.ReadInt(&i);
    back.ReadDouble(&d2);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(d2, 2.5);
    std::fclose(f);
}

TEST(MemStream, HeaderBlockOf1024BytesTakes1028InTheFile) {
    CMemStream s;
    s.Allocate(1024);
    for (int i = 0; i < 256; i++)
        s.WriteInt(i);
    FILE* f = std::tmpfile();
    EXPECT_EQ(s.WriteToFile(f), 1024);
    EXPECT_EQ(FileBytes(f).size(), 1028u);
    // The block is followed by whatever the file holds next.
    std::fseek(f, 0, SEEK_END);
    std::fputc('X', f);
    std::rewind(f);
    CMemStream back;
    EXPECT_EQ(back.ReadFromFile(f), 1024);
    EXPECT_EQ(std::fgetc(f), 'X');
    int v = 0;
    for (int i = 0; i < 256; i++)
        back.ReadInt(&v);
    EXPECT_EQ(v, 255);
    std::fclose(f);
}

TEST(MemStream, EmptyBlockGivesAnEmptyStream) {
    FILE* f = FileWith(SizeWord(0));
    CMemStream s;
    s.Allocate(8);
    s.WriteInt(5);
    EXPECT_EQ(s.ReadFromFile(f), 0);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.GetWritePos(), 0);
    int v = 99;
    s.ReadInt(&v);
    EXPECT_EQ(v, 0);
    std::fclose(f);
}

TEST(MemStream, DamagedBlocksAreRefusedAndLeaveTheStreamAlone) {
    auto shortBlock = SizeWord(16);
    shortBlock.resize(4 + 10, 0xAB);
    auto hugeBlock = SizeWord(0x7FFFFFFF);
    hugeBlock.resize(4 + 100, 0);
    const std::vector<std::vector<unsigned char>> blocks = {
        SizeWord(-1), SizeWord(INT32_MIN), shortBlock, hugeBlock, {1, 0}, {},
    };
    for (size_t k = 0; k < blocks.size(); k++) {
        FILE* f = FileWith(blocks[k]);
        CMemStream s;
        s.Allocate(8);
        s.WriteInt(42);
        EXPECT_EQ(s.ReadFromFile(f), 0) << k;
        EXPECT_EQ(s.GetSize(), 8) << k;
        int v = 0;
        s.ReadInt(&v);
        EXPECT_EQ(v, 42) << k;
        std::fclose(f);
    }
    CMemStream s;
    EXPECT_EQ(s.ReadFromFile(nullptr), 0);
    EXPECT_EQ(s.WriteToFile(nullptr), 0);
}

TEST(MemStream, ValuesOutsideTheBufferAreNeitherWrittenNorRead) {
    CMemStream s;
    s.Allocate(6);
    s.WriteInt(1);
    s.WriteDouble(2.0); // does not fit: dropped
    EXPECT_EQ(s.GetWritePos(), 12);
    int i = 0;
    double d = 7.0;
    s.ReadInt(&i);
    s.ReadDouble(&d);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 0.0);

    // A short block from a file, read by a reader that expects more.
    auto block = SizeWord(4);
    block.insert(block.end(), {9, 0, 0, 0});
    FILE* f = FileWith(block);
    CMemStream r;
    EXPECT_EQ(r.ReadFromFile(f), 4);
    int a = 0, b = 5;
    r.ReadInt(&a);
    r.ReadInt(&b);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 0);
    std::fclose(f);

    CMemStream none;
    none.WriteInt(3);
    none.ReadInt(&a);
    EXPECT_EQ(a, 0);
}

TEST(MemStream, FreeKeepsSizeAndAFreedStreamWritesAnEmptyBlock) {
    CMemStream s;
    s.Allocate(8);
    s.WriteInt(1);
    s.Free();
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetSize(), 8);
    EXPECT_EQ(s.GetWritePos(), 4);
    s.WriteInt(2); // no buffer: nothing happens
    FILE* f = std::tmpfile();
    EXPECT_EQ(s.WriteToFile(f), 0);
    auto bytes = FileBytes(f);
    EXPECT_EQ(bytes, SizeWord(0));
    std::fclose(f);
}

} // namespace
