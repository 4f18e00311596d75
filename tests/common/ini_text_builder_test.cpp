#include "common/ini_text_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/ini_text_capture.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// Sequences of writes, each applied to a builder and through the profile layer to a new file.
const std::vector<std::vector<Write>> kSequences = {
    {{" info", "Samplerate", "48000.000000000000"},
     {" info", "Channel", "0"},
     {"Debug", "Samples processed", "7"}},
    // A later write to an earlier section goes to its end, before the empty line; case-insensitive names
    // keep their first spelling; a write to an existing key replaces its value.
    {{"A", "x", "1"}, {"B", "y", "2"}, {"a", "Z", "3"}, {"A", "X", "4"}, {" b ", " w ", "5"}},
    // Line breaks in values become blanks; refused names change nothing.
    {{"S", "text", "one\ntwo\r\nthree"},
     {"S\n", "k", "v"},
     {"S]", "k", "v"},
     {"S", "a=b", "v"},
     {"S", "  ", "v"},
     {"S", "k\n", "v"},
     {"S", "empty", ""}},
    // Removing a key, a middle section and the last section (its empty line before it stays).
    {{"A", "x", "1"},
     {"A", "y", "2"},
     {"B", "z", "3"},
     {"C", "w", "4"},
     {"A", "x", nullptr},
     {"B", nullptr, nullptr},
     {"A", "v", "5"},
     {"C", nullptr, nullptr},
     {"D", "u", "6"},
     {"Missing", "k", nullptr},
     {"Missing", nullptr, nullptr}},
    // A section emptied of its keys, then a new one.
    {{"A", "x", "1"}, {"A", "x", nullptr}, {"B", "y", "2"}, {"A", "z", "3"}},
};

TEST(IniTextBuilder, GivesTheProfileLayersTextForTheSameWrites) {
    TempDir dir;
    for (size_t n = 0; n < kSequences.size(); ++n) {
        const std::string file = dir.file("seq" + std::to_string(n) + ".ini");
        CIniTextBuilder builder;
        for (const Write& w : kSequences[n]) {
            const BOOL written = WritePrivateProfileStringA(w.section, w.key, w.value, file.c_str());
            EXPECT_EQ(builder.Write(w.section, w.key, w.value), written != FALSE) << n << " " << w.section;
        }
        EXPECT_EQ(builder.Text(), ReadFile(file)) << n;
        ForgetPrivateProfile(file.c_str());
    }
}

TEST(IniTextBuilder, ACaptureTakesTheWritersKeysOfItsFileOnThisThreadOnly) {
    TempDir dir;
    const CString captured(dir.file("captured.ini").c_str());
    const CString other(dir.file("other.ini").c_str());
    std::string text;
    {
        CIniTextCapture capture(captured);
        CIniWriter a(captured);
        a.WriteInt("S", "n", 5);
        a.WriteStringArray("S", "list", CStringArray());
        a.WriteDouble("T", "d", 0.5);
        CIniWriter(other).WriteInt("S", "n", 6);
        text = capture.Text();
    }
    EXPECT_EQ(text, "[S]\nn=5\nlist.Cnt=0\n\n[T]\nd=0.500000000000\n");
    // A list written into a capture reads as one written through the profile layer.
    CStringArray list;
    list.Add("a.spl");
    list.Add("b\nc.spl");
    const CString plain(dir.file("plain.ini").c_str());
    CIniWriter(plain).WriteStringArray(" info", "Auto save file list", list);
    {
        CIniTextCapture capture(captured);
        CIniWriter(captured).WriteStringArray(" info", "Auto save file list", list);
        EXPECT_EQ(capture.Text(), ReadFile(plain.GetString()));
    }
    ForgetPrivateProfile(plain);
    EXPECT_FALSE(std::filesystem::exists(captured.GetString()));
    EXPECT_EQ(ReadFile(other.GetString()), "[S]\nn=6\n");
    // Without the capture the writes reach the file again.
    CIniWriter(captured).WriteInt("S", "n", 7);
    EXPECT_EQ(ReadFile(captured.GetString()), "[S]\nn=7\n");
    ForgetPrivateProfile(other);
    ForgetPrivateProfile(captured);
}

} // namespace
