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

// A write, or with count >= 0 a list of count values "<value>1" … written as one array.
struct Step {
    const char* section;
    const char* key;
    const char* value;
    int count = -1;
};

const std::vector<std::vector<Step>> kListSequences = {
    // A list, keys after it, a later write to the section going after the list.
    {{" info", "Channel", "0"},
     {" info", "Auto save file list", "a", 3},
     {" info", "Wave", "w"},
     {"Other", "k", "v"},
     {" info", "Late", "x"}},
    // Later writes that reach keys of the list: a value replaced (in another spelling), a key removed,
    // the count replaced.
    {{"S", "list", "a", 4},
     {"S", "LIST.2", "changed"},
     {"S", "list.3", nullptr},
     {"S", "List.Cnt", "9"},
     {"S", "after", "1"}},
    // A list written again, shorter: its first keys are replaced, the others stay.
    {{"S", "list", "a", 3}, {"S", "list", "b", 1}, {"S", "list", "c", 0}},
    // A list whose keys exist already; lists of names that begin alike; an empty list.
    {{"S", "list.Cnt", "7"},
     {"S", "list.5", "old"},
     {"S", "list", "a", 2},
     {"S", "list.b", "e", 2},
     {"S", "list.b.1", "f"},
     {"T", "none", "", 0}},
    // Values with line breaks; names that need trimming or are refused; a refused section.
    {{"S", "text", "one\ntwo\r\nthree", 2},
     {"S", "  spaced", "x", 2},
     {"S", "a=b", "x", 2},
     {"S\n", "list", "x", 2},
     {"S]", "list", "x", 2},
     {"S", "", "x", 2}},
    // The section of a list removed, then written again; a list before another section's empty line.
    {{"A", "list", "a", 2},
     {"B", "k", "v"},
     {"A", "list", "b", 3},
     {"A", nullptr, nullptr},
     {"C", "list", "c", 2},
     {"A", "k", "v"}},
};

TEST(IniTextBuilder, AListInOnePieceGivesTheTextOfItsKeysWrittenOneByOne) {
    TempDir dir;
    for (size_t n = 0; n < kListSequences.size(); ++n) {
        const std::string file = dir.file("list" + std::to_string(n) + ".ini");
        CIniTextBuilder builder;
        for (const Step& w : kListSequences[n]) {
            if (w.count < 0) {
                WritePrivateProfileStringA(w.section, w.key, w.value, file.c_str());
                builder.Write(w.section, w.key, w.value);
                continue;
            }
            std::vector<std::string> values;
            for (int i = 0; i < w.count; ++i)
                values.push_back(w.value + std::to_string(i + 1));
            const std::string stem = std::string(w.key) + ".";
            WritePrivateProfileStringA(w.section, (stem + "Cnt").c_str(), std::to_string(w.count).c_str(),
                                       file.c_str());
            for (int i = 0; i < w.count; ++i)
                WritePrivateProfileStringA(w.section, (stem + std::to_string(i + 1)).c_str(),
                                           values[static_cast<size_t>(i)].c_str(), file.c_str());
            builder.WriteArray(w.section, w.key, values.size(),
                               [&values](size_t i) { return values[i].c_str(); });
        }
        EXPECT_EQ(builder.Text(), std::filesystem::exists(file) ? ReadFile(file) : std::string()) << n;
        ForgetPrivateProfile(file.c_str());
    }
}

void Apply(CIniTextBuilder& builder, const std::vector<Step>& round) {
    for (const Step& w : round) {
        if (w.count < 0) {
            builder.Write(w.section, w.key, w.value);
            continue;
        }
        std::vector<std::string> values;
        for (int i = 0; i < w.count; ++i)
            values.push_back(w.value + std::to_string(i + 1));
        builder.WriteArray(w.section, w.key, values.size(),
                           [&values](size_t i) { return values[i].c_str(); });
    }
}

// Rounds of writes into one restarted builder: each round's text is a new builder's for that round,
// whether it repeats the round before, adds to it, stops early or parts from it anywhere.
const std::vector<std::vector<std::vector<Step>>> kRounds = {
    // The same keys with new values; a list growing, then empty, then back.
    {{{"A", "x", "1"}, {"A", "y", "2"}, {"A", "files", "a", 3}, {"B", "z", "3"}},
     {{"A", "x", "10"}, {"A", "y", "two\nlines"}, {"A", "files", "b", 5}, {"B", "z", "30"}},
     {{"A", "x", "100"}, {"A", "y", "2"}, {"A", "files", "c", 0}, {"B", "z", "3"}},
     {{"A", "x", "1"}, {"A", "y", "2"}, {"A", "files", "d", 2}, {"B", "z", "3"}},
     {{"A", "x", "1"}, {"A", "y", "2"}, {"A", "files", "d", 2}, {"B", "z", "3"}}},
    // A list growing by values at its end, repeated, shrinking, then new from its first value; a round
    // that parts from the one before after the list, and one that follows it again.
    {{{"A", "x", "1"}, {"A", "files", "f", 2}, {"B", "z", "3"}},
     {{"A", "x", "2"}, {"A", "files", "f", 3}, {"B", "z", "3"}},
     {{"A", "x", "3"}, {"A", "files", "f", 5}, {"B", "z", "3"}},
     {{"A", "x", "3"}, {"A", "files", "f", 5}, {"B", "z", "3"}},
     {{"A", "x", "3"}, {"A", "files", "f", 4}, {"B", "z", "3"}},
     {{"A", "x", "3"}, {"A", "files", "g", 6}, {"B", "z", "3"}},
     {{"A", "x", "3"}, {"A", "files", "g", 7}, {"C", "other", "1"}},
     {{"A", "x", "3"}, {"A", "files", "g", 8}, {"B", "z", "3"}}},
    // Keys added at the end, then fewer keys, then another order, then a key in another spelling.
    {{{"A", "x", "1"}, {"B", "y", "2"}},
     {{"A", "x", "1"}, {"B", "y", "2"}, {"A", "late", "3"}, {"C", "new", "4"}},
     {{"A", "x", "1"}, {"A", "late", "3"}},
     {{"B", "y", "2"}, {"A", "x", "1"}},
     {{"b", "Y", "2"}, {"A", "x", "1"}},
     {}},
    // A key written twice in a round, then once; a value removed, a section removed, a refused write.
    {{{"A", "x", "1"}, {"A", "y", "2"}, {"A", "x", "3"}},
     {{"A", "x", "1"}, {"A", "y", "2"}, {"A", "x", "4"}},
     {{"A", "x", "1"}, {"A", "y", "2"}},
     {{"A", "x", "1"}, {"A", "y", nullptr}, {"A", "z", "5"}},
     {{"A", "x", "1"}, {"A", "y", nullptr}, {"A", "z", "5"}},
     {{"A", "x", "1"}, {"B", "k", "v"}, {"B", nullptr, nullptr}},
     {{"A", "x", "1"}, {"A", "a=b", "v"}, {"A", "z", "5"}},
     {{"A", "x", "1"}, {"A", "z", "5"}}},
    // Lists split by a later write to one of their keys; lists written key by key because their keys
    // exist; a list where a write was, and a write where a list was.
    {{{"S", "list", "a", 4}, {"S", "LIST.2", "changed"}, {"S", "after", "1"}},
     {{"S", "list", "b", 4}, {"S", "LIST.2", "changed"}, {"S", "after", "1"}},
     {{"S", "list.Cnt", "7"}, {"S", "list", "a", 2}, {"S", "list.b", "e", 2}},
     {{"S", "list.Cnt", "7"}, {"S", "list", "c", 3}, {"S", "list.b", "f", 1}},
     {{"S", "list", "a", 2}, {"S", "k", "v"}},
     {{"S", "list", "a", 2}, {"S", "k", "v", 2}},
     {{"S", "list.Cnt", "2"}, {"S", "list.1", "a1"}, {"S", "list.2", "a2"}, {"S", "k", "v", 2}}},
};

TEST(IniTextBuilder, ARestartedBuilderGivesANewBuildersTextForEachRound) {
    for (size_t n = 0; n < kRounds.size(); ++n) {
        CIniTextBuilder kept;
        for (size_t r = 0; r < kRounds[n].size(); ++r) {
            kept.Restart();
            Apply(kept, kRounds[n][r]);
            kept.Settle();
            CIniTextBuilder fresh;
            Apply(fresh, kRounds[n][r]);
            EXPECT_EQ(kept.Text(), fresh.Text()) << n << " round " << r;
        }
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
