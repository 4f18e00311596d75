/*
 * Runs the long-term database on temporary folders of generated .spl headers and checks which
 * headers it opens, what it takes from its stored lists and how it joins files into chains. A
 * typical test writes headers, calls Rebuild and looks at m_files, m_index and the number of
 * headers read. Since rebuild leaves its lists in the folder, a second database object shows what
 * the first one stored, so the first must run before the folder is changed. Chain tests go on with
 * loadChain or getChainFromTimespan, which replace the current chain.
 */
#include "logging/spl_longterm_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "tests/logging/longterm_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Google Test builds a new fixture for each test, so the folder and the collected messages start
// out empty.
class LongtermDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The responder answers OK at once, so a message box cannot block the run. It captures
        // this, which is why TearDown has to put the previous responder back before the fixture is
        // destroyed.
        previous = SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            messages.push_back(r.text.GetString());
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder(previous); }

    CString Path(const std::string& name) const { return dir.file(name).c_str(); }
    CString Folder() const { return dir.path().c_str(); }
    static CString Name(int id, int counter) {
        CString n;
        n.Format("Autosave_ch0_%i_%i.spl", id, counter);
        return n;
    }
    // A measurement of hourly files of one hour each (3600 blocks of 1 s).
    void AddMeasurement(int id, const CTime& start, int files, int skip = -1) {
        for (int c = 0; c < files; ++c) {
            if (c == skip)
                continue;
            LongtermFileSpec spec;
            spec.id = id;
            spec.counter = c;
            spec.start = start + CTimeSpan(3600 * c);
            WriteLongtermHeader(Path(Name(id, c).GetString()), spec);
        }
    }
    // The returned count of headers read is what tells a rebuild from the stored lists (0) apart
    // from one that had to open files.
    int Rebuild(CSPL_Longterm_database& db) const {
        db.m_folder = Folder();
        db.rebuild();
        return static_cast<int>(db.m_nHeadersRead);
    }

    TempDir dir{"ltdb"};
    MessageBoxResponder previous;
    std::vector<std::string> messages;
    const CTime day1{2026, 3, 1, 0, 0, 0};
    const CTime day3{2026, 3, 3, 0, 0, 0};
    const CTime day5{2026, 3, 5, 0, 0, 0};
};

TEST_F(LongtermDatabaseTest, NewFolderReadsEveryHeaderAndListsMeasurementsNewestFirst) {
    AddMeasurement(10, day3, 24);
    AddMeasurement(11, day1, 24);
    AddMeasurement(12, day5, 24);
    CSPL_Longterm_database db;
    EXPECT_EQ(Rebuild(db), 72);
    ASSERT_EQ(db.m_files.GetSize(), 72);
    ASSERT_EQ(db.m_index.GetSize(), 3);
    // The ids follow neither the start times nor their reverse, so sorting by id could not pass:
    // 12 starts on 5 March, 10 on 3 March and 11 on 1 March.
    const int order[] = {12, 10, 11};
    for (int i = 0; i < 3; ++i) {
        // An entry of m_index is a position in m_files and points to the file with counter 0 of a
        // measurement. That is why 72 files yield just three entries.
        const CSPL_Statistics_data* h = db.header(static_cast<int>(db.m_index[i]));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->m_nIdMagic, order[i]);
        EXPECT_EQ(h->m_nAutosaveFileCnt, 0);
        EXPECT_EQ(GetFileNameOfPath(db.m_files[static_cast<int>(db.m_index[i])]), Name(order[i], 0));
    }
    for (const char* list : {"fileList", "indexList", "splData"})
        EXPECT_TRUE(fs::exists(dir.file(list))) << list;
    EXPECT_TRUE(messages.empty());

    // The stored lists hold 72 files and the three first files.
    CSPL_Longterm_database reread;
    // load alone fills the m_stored_ members from disk without scanning the folder, so these
    // counts show what rebuild wrote and not what it would find again.
    reread.m_folder = Folder();
    reread.load();
    EXPECT_EQ(reread.m_stored_files.GetSize(), 72);
    EXPECT_EQ(reread.m_stored_summaries.size(), 72u);
    EXPECT_EQ(reread.m_stored_index.GetSize(), 3);
}

TEST_F(LongtermDatabaseTest, ReopeningReadsNoHeaderAndAnAddedFileIsReadAlone) {
    AddMeasurement(10, day1, 24);
    CSPL_Longterm_database first;
    Rebuild(first);

    CSPL_Longterm_database again;
    // With no header opened, the start times and block counts compared below can only come from
    // the stored summaries.
    EXPECT_EQ(Rebuild(again), 0);
    ASSERT_EQ(again.m_files.GetSize(), 24);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(again.m_files[i], first.m_files[i]);
        EXPECT_EQ(again.header(i)->m_startTimeBlock, first.header(i)->m_startTimeBlock);
        EXPECT_EQ(again.header(i)->m_nDataBlocksCnt.load(), 3600);
    }
    ASSERT_EQ(again.m_index.GetSize(), 1);

    AddMeasurement(20, day3, 1);
    CSPL_Longterm_database added;
    // The 24 known files are taken from the lists and the new one is put behind them, at position
    // 24. Only m_index is ordered by time, so it names position 24 first.
    EXPECT_EQ(Rebuild(added), 1);
    ASSERT_EQ(added.m_files.GetSize(), 25);
    EXPECT_EQ(GetFileNameOfPath(added.m_files[24]), Name(20, 0));
    ASSERT_EQ(added.m_index.GetSize(), 2);
    EXPECT_EQ(added.m_index[0], 24u); // the newer measurement first
    EXPECT_TRUE(messages.empty());
}

// Five files less one plus two leaves six on disk. Although the folder has grown, one stored name
// is gone, so the four remaining old headers are read again together with the two new ones.
TEST_F(LongtermDatabaseTest, AGoneFileForcesAFullRebuild) {
    AddMeasurement(10, day1, 5);
    CSPL_Longterm_database first;
    Rebuild(first);
    fs::remove(dir.file(Name(10, 2).GetString()));
    AddMeasurement(30, day3, 2);

    CSPL_Longterm_database db;
    EXPECT_EQ(Rebuild(db), 6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Database is not up to date. We need to do a full rebuild. Database will be deleted.");
    EXPECT_EQ(db.m_files.GetSize(), 6);
    EXPECT_EQ(db.m_index.GetSize(), 2);
}

// After the rename there are still three .spl files, the number in the stored list. The lists are
// then kept as they are, without reading a header, and still hold the old name.
TEST_F(LongtermDatabaseTest, AReplacedFileOfTheSameCountKeepsTheLists) {
    AddMeasurement(10, day1, 3);
    CSPL_Longterm_database first;
    Rebuild(first);
    fs::rename(dir.file(Name(10, 1).GetString()), dir.file("renamed.spl"));

    CSPL_Longterm_database db;
    EXPECT_EQ(Rebuild(db), 0);
    ASSERT_EQ(db.m_files.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.m_files[i], first.m_files[i]);
}

TEST_F(LongtermDatabaseTest, AMovedFolderRebasesItsPaths) {
    AddMeasurement(10, day1, 3);
    CSPL_Longterm_database first;
    Rebuild(first);
    TempDir other{"ltdb_moved"};
    const std::string moved = other.file("copy");
    // The copy takes the stored lists along with the .spl files. Their entries were written for
    // the old folder, yet the files must be found under the new one without opening a header.
    fs::copy(dir.path(), moved);

    CSPL_Longterm_database db;
    db.m_folder = moved.c_str();
    db.rebuild();
    EXPECT_EQ(db.m_nHeadersRead, 0);
    ASSERT_EQ(db.m_files.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.m_files[i], JoinPath(moved.c_str(), GetFileNameOfPath(first.m_files[i])));
}

TEST_F(LongtermDatabaseTest, AnEmptyFolderLosesItsLists) {
    // A leftover list in a folder without .spl files must not bring back entries; the rebuild
    // removes it.
    std::ofstream(dir.file("fileList")) << "x";
    CSPL_Longterm_database db;
    Rebuild(db);
    EXPECT_EQ(db.m_files.GetSize(), 0);
    EXPECT_FALSE(fs::exists(dir.file("fileList")));
}

// The 72 new files of the first test raise no message, whereas 101 do, and the text names the
// number of headers to be read.
TEST_F(LongtermDatabaseTest, ManyNewFilesAreAnnouncedOnce) {
    AddMeasurement(10, day1, 101);
    CSPL_Longterm_database db;
    EXPECT_EQ(Rebuild(db), 101);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "We need to process 101 files. Analysis might take a while....");
}

// Sorting newest first has to be stable: measurements that start at the same second stay in the
// order of their positions in m_files.
TEST_F(LongtermDatabaseTest, EqualStartTimesKeepTheirListedOrder) {
    AddMeasurement(10, day1, 1);
    AddMeasurement(11, day1, 1);
    AddMeasurement(12, day1, 1);
    CSPL_Longterm_database db;
    Rebuild(db);
    ASSERT_EQ(db.m_index.GetSize(), 3);
    EXPECT_LT(db.m_index[0], db.m_index[1]);
    EXPECT_LT(db.m_index[1], db.m_index[2]);
}

// Damaged list files are read as none: every header is read again and nothing crashes.
TEST_F(LongtermDatabaseTest, DamagedListsAreReadAgainFromTheHeaders) {
    AddMeasurement(10, day1, 4);
    CSPL_Longterm_database first;
    Rebuild(first);
    std::string fileList, indexList, splData;
    // Binary mode keeps the bytes unchanged, so the cases below can cut or replace parts of a list
    // that was valid when saved.
    auto slurp = [this](const char* name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fileList = slurp("fileList");
    indexList = slurp("indexList");
    splData = slurp("splData");
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        bool remove = false;
    };
    // The explicit lengths are needed because the byte strings contain zeros, at which a plain C
    // string would end. Where a list is cut or its head replaced, the rest remains valid, so the
    // named damage is the sole reason to reject it.
    const std::vector<Case> cases = {
        {"file count beyond the bytes", "fileList", std::string("\xff\xff\x00\x00\x00\x01", 6)},
        {"file count above the limit", "fileList",
         std::string("\xff\xff\x81\x96\x98\x00", 6) + std::string(10000010, 'a')},
        {"truncated file name", "fileList", fileList.substr(0, fileList.size() - 3)},
        {"index entry beyond the files", "indexList", std::string("\x01\x00\x04\x00\x00\x00", 6)},
        {"truncated index", "indexList", indexList.substr(0, 3)},
        {"summary count differs", "splData", std::string("\x03\x00\x00\x00", 4) + splData.substr(4)},
        {"truncated summaries", "splData", splData.substr(0, splData.size() - 10)},
        {"missing summaries", "splData", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes all three lists in good order again, so that each case has one damaged or missing
        // file and does not depend on the case before.
        first.save();
        if (c.remove)
            fs::remove(dir.file(c.file));
        else
            std::ofstream(dir.file(c.file), std::ios::binary) << c.bytes;
        CSPL_Longterm_database db;
        // One bad list is enough to discard the others too: all four headers are read, even when
        // only the index is damaged.
        EXPECT_EQ(Rebuild(db), 4);
        EXPECT_EQ(db.m_files.GetSize(), 4);
        EXPECT_EQ(db.m_index.GetSize(), 1);
    }
}

TEST_F(LongtermDatabaseTest, AMissingCounterLeavesAnEmptyChainEntry) {
    AddMeasurement(10, day1, 5, 3);
    CSPL_Longterm_database db;
    Rebuild(db);
    db.loadChain(Path(Name(10, 0).GetString()));
    ASSERT_EQ(db.m_chain_files.GetSize(), 5);
    // A file's place in the chain is its counter, so the chain is as long as the highest counter
    // plus one. The gap is marked by the empty path; its index 0 says nothing, as 0 is also the
    // position of a real file.
    EXPECT_TRUE(db.m_chain_files[3].IsEmpty());
    EXPECT_EQ(db.m_chain_indexes[3], 0u);
    for (int c : {0, 1, 2, 4})
        EXPECT_EQ(GetFileNameOfPath(db.m_chain_files[c]), Name(10, c));
}

TEST_F(LongtermDatabaseTest, ARestartWithTheSameIdKeepsTwoChains) {
    // A killed run left counters 0 and 1; the restart drew the same id and wrote counter 0 again.
    const CTime restart = day1 + CTimeSpan(2 * 3600 + 30);
    struct File {
        const char* name;
        CTime start;
        int counter;
    } const files[] = {{"a0.spl", day1, 0}, {"a1.spl", day1 + CTimeSpan(3600), 1}, {"b0.spl", restart, 0}};
    for (const File& f : files) {
        LongtermFileSpec spec;
        spec.id = 10;
        spec.counter = f.counter;
        spec.start = f.start;
        WriteLongtermHeader(Path(f.name), spec);
    }
    CSPL_Longterm_database db;
    Rebuild(db);
    db.loadChain(Path("a0.spl"));
    // Id and counter alone would put a0.spl and b0.spl in the same place. The path handed to
    // loadChain decides which of the two runs is loaded.
    ASSERT_EQ(db.m_chain_files.GetSize(), 2);
    EXPECT_EQ(GetFileNameOfPath(db.m_chain_files[0]), "a0.spl");
    EXPECT_EQ(GetFileNameOfPath(db.m_chain_files[1]), "a1.spl");
    db.loadChain(Path("b0.spl"));
    ASSERT_EQ(db.m_chain_files.GetSize(), 1);
    EXPECT_EQ(GetFileNameOfPath(db.m_chain_files[0]), "b0.spl");
}

TEST_F(LongtermDatabaseTest, ADamagedCounterIsLeftOutOfTheChain) {
    AddMeasurement(10, day1, 2);
    LongtermFileSpec spec;
    spec.id = 10;
    // As the counter is the place in the chain, taking this one in would need two billion entries.
    // The file shares id 10, so it must be rejected by its counter.
    spec.counter = 2000000000;
    spec.start = day3;
    WriteLongtermHeader(Path("damaged.spl"), spec);
    CSPL_Longterm_database db;
    Rebuild(db);
    db.loadChain(Path(Name(10, 0).GetString()));
    EXPECT_EQ(db.m_chain_files.GetSize(), 2);
}

TEST_F(LongtermDatabaseTest, OnlyAutoSavedFilesMakeChains) {
    AddMeasurement(10, day1, 2);
    LongtermFileSpec zero; // no duration: not a measurement, yet a part of a time span
    zero.id = 10;
    zero.counter = 2;
    zero.start = day1 + CTimeSpan(7200);
    zero.duration = 0.0;
    WriteLongtermHeader(Path("zero.spl"), zero);
    LongtermFileSpec manual = zero; // another auto-save mode: in no chain at all
    manual.counter = 3;
    manual.start = day1 + CTimeSpan(3 * 3600);
    manual.duration = 86400.0;
    manual.mode = SPL_AUTOSAVE_MODE_NONE;
    WriteLongtermHeader(Path("manual.spl"), manual);

    CSPL_Longterm_database db;
    Rebuild(db);
    EXPECT_EQ(db.m_index.GetSize(), 1);
    db.loadChain(Path(Name(10, 0).GetString()));
    EXPECT_EQ(db.m_chain_files.GetSize(), 2);

    // A time span is not bound to the counter chain: zero.spl is taken in, while manual.spl stays
    // out although it starts within the four hours. The result is 2 for three files and -1 for
    // none.
    EXPECT_EQ(db.getChainFromTimespan(day1, day1 + CTimeSpan(4 * 3600)), 2);
    ASSERT_EQ(db.m_chain_files.GetSize(), 3);
    EXPECT_EQ(GetFileNameOfPath(db.m_chain_files[2]), "zero.spl");
    // The zero duration in the header of zero.spl does not matter here; its 3600 blocks of 1 s
    // count like those of the others.
    EXPECT_EQ(db.getChainDataCnt(), 3 * 3600);
    EXPECT_DOUBLE_EQ(db.getChainDuration(), 3 * 3600.0);

    // A span without files also empties the chain loaded before, so no old data count is left
    // over.
    EXPECT_EQ(db.getChainFromTimespan(day5, day5 + CTimeSpan(60)), -1);
    EXPECT_EQ(db.getChainDataCnt(), 0);
}

TEST_F(LongtermDatabaseTest, LocatingASecondInTheChain) {
    // At 5 s a block the files cover 3600, 3600 and 500 s, so the chain ends at 7700 s.
    const int64_t blocks[] = {720, 720, 100};
    for (int c = 0; c < 3; ++c) {
        LongtermFileSpec spec;
        spec.id = 5;
        spec.counter = c;
        spec.blocks = blocks[c];
        spec.interval = 5.0;
        spec.start = day1 + CTimeSpan(3600 * c);
        spec.measurementStart = day1; // the last file is shorter
        WriteLongtermHeader(Path(Name(5, c).GetString()), spec);
    }
    CSPL_Longterm_database db;
    int file = -7;
    int64_t block = -7;
    EXPECT_EQ(db.locateInChain(100.0, &file, &block), 0); // empty chain: outputs untouched
    EXPECT_EQ(file, -7);
    Rebuild(db);
    db.loadChain(Path(Name(5, 0).GetString()));
    // Second 3700 lies 100 s into file 1, which is block 20. Second 3599 gives 719.8 and is
    // rounded down to 719. The end is exclusive: 7699 is still in block 99 of file 2, but 7700
    // returns -1 and leaves both outputs at -7.
    struct Case {
        double seconds;
        int result, file;
        int64_t block;
    } const cases[] = {
        {3700.0, 0, 1, 20}, {0.0, 0, 0, 0}, {3599.0, 0, 0, 719}, {7699.0, 0, 2, 99}, {7700.0, -1, -7, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        file = -7;
        block = -7;
        EXPECT_EQ(db.locateInChain(c.seconds, &file, &block), c.result);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(block, c.block);
    }
    // Both output pointers are optional; a caller may ask just whether the second lies in the
    // chain.
    EXPECT_EQ(db.locateInChain(3700.0, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(db.getChainDuration(), 1540 * 5.0);
}

} // namespace
