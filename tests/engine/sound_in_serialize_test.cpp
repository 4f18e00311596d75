/*
 * Round-trip tests for CSoundIn::Serialize. Most store one engine into a byte vector, load that
 * into a second engine, and compare either single fields or a fresh store of the second engine
 * with the bytes that went in. To get a block the engine would not write itself, the bytes are
 * flipped, cut, patched or spliced between the two steps, and FieldOffset finds a setting's place
 * by comparing two stores. Storing and loading also touch the registry and the generator window,
 * so tests that look at those set them up before the call and clear them before the next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound_in.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/system/registry.h"
#include "settings/ref_curve.h"
#include "tests/engine/generator_window_recorder.h"
#include "tests/settings/archive_util.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_folder.h"

namespace {

constexpr const char* kASIOKey = "Software\\Quorvex\\ASIO Input DLL";

// The engine is taken by non-const reference because the same Serialize both writes and reads the
// object, depending on the archive's direction.
std::vector<BYTE> Store(CSoundIn& e) {
    return StoreBytes([&](CArchive& ar) { e.Serialize(ar); });
}

// Loads the bytes; false when the load was refused with the archive exception.
bool Load(CSoundIn& e, const std::vector<BYTE>& bytes) {
    return LoadBytes(bytes, [&](CArchive& ar) { e.Serialize(ar); });
}

// ASSERT_EQ returns from this helper alone, so a failed key creation is reported but the calling
// test runs on. The macro also needs the function to return void.
void SetDword(const char* keyPath, const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// Returns 0xDEADBEEF when the key cannot be opened, and value starts with the same marker so that
// a failed query does not look like a real 0. A null name reads the key's default value.
DWORD GetDword(const char* keyPath, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0xDEADBEEF;
    DWORD value = 0xDEADBEEF, size = sizeof value, type = 0;
    RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

// Copies through memcpy because the offset may be unaligned. There is no bounds check: the caller
// must keep at + 4 within the vector.
int32_t Int32At(const std::vector<BYTE>& bytes, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Where a setting lands: the one offset whose int32 is `was` in the first block and `now` in the second.
size_t FieldOffset(const std::vector<BYTE>& a, int32_t was, const std::vector<BYTE>& b, int32_t now) {
    // The scan moves one byte at a time, so it finds fields that are not aligned to four bytes,
    // and it stops at the first match. Callers must therefore change one setting between the two
    // stores and pick values that mark it clearly. Without a match the test is failed but
    // continues with offset 0.
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); ++i)
        if (Int32At(a, i) == was && Int32At(b, i) == now)
            return i;
    ADD_FAILURE() << "no field changed from " << was << " to " << now;
    return 0;
}

class EngineBlockTest : public ConfigHomeTest {
protected:
    // Declared ahead of the engines so that the folder is already in force while they are
    // constructed and is still there when they are destroyed.
    ScopedWorkingFolder work; // the synthesizer writes its record dump beside itself
    std::unique_ptr<CSoundIn> m_a = std::make_unique<CSoundIn>();
    std::unique_ptr<CSoundIn> m_b = std::make_unique<CSoundIn>();
    // Members are initialised in order of declaration, so these references must stay below the
    // pointers they dereference.
    CSoundIn& a = *m_a;
    CSoundIn& b = *m_b;
    CapturedMessageBoxes boxes;
    TempDir programFolder{"prog-"}; // never a generator program to start

    void SetUp() override {
        ConfigHomeTest::SetUp();
        a.m_strProgramFolder = programFolder.path().c_str();
        b.m_strProgramFolder = programFolder.path().c_str();
    }
};

// The values are spread over sub-records, plain fields, generators and the matrix, so a reader and
// writer that disagree on order or size shift what follows and break the byte comparison. The
// field checks after it catch a value that neither side handles, which equal bytes alone would not
// show.
TEST_F(EngineBlockTest, StoreLoadStoreGivesTheSameBytes) {
    a.m_AxisProp[4].yMin = -42.0;
    a.m_LineStyle[127].m_width = 3;
    a.m_PulseHistogram[1].m_nDistanceBins = 777;
    a.m_nSampleRate = 48000;
    a.fft_size = 4096;
    a.mls_size = 8191;
    a.m_strDeviceText2 = "second device";
    a.m_dTriggerLevel = 0.25;
    a.m_nMarkerCount = 3;
    a.m_dMarker[2] = 1234.5;
    a.m_strRecorderFile = "take.wav";
    a.m_nSweepTimePerStep = 333;
    a.m_RIAA[0].m_section.m_enable = 1;
    a.m_pSynth[3]->m_settings.m_frequency = 3333.0;
    a.m_GeneratorMatrixStream.masterVolume = 0.5;
    a.m_GeneratorMatrixStream.generatorCount = 7;
    const std::vector<BYTE> first = Store(a);
    ASSERT_TRUE(Load(b, first));
    EXPECT_EQ(Store(b), first);
    EXPECT_EQ(b.m_AxisProp[4].yMin, -42.0);
    EXPECT_EQ(b.m_PulseHistogram[1].m_nDistanceBins, 777);
    EXPECT_EQ(b.m_nSampleRate, 48000u);
    EXPECT_EQ(b.fft_size, 4096);
    EXPECT_EQ(b.mls_size, 8191);
    EXPECT_STREQ(b.m_strDeviceText2, "second device");
    EXPECT_EQ(b.m_dMarker[2], 1234.5);
    EXPECT_EQ(b.m_nSweepTimePerStep, 333);
    EXPECT_EQ(b.m_pSynth[3]->m_settings.m_frequency, 3333.0);
    EXPECT_EQ(b.m_GeneratorMatrixStream.generatorCount, 7);
    // Channel 0's RIAA setting reaches every channel, each to be recomputed.
    for (const CRIAAfilter& riaa : b.m_RIAA) {
        EXPECT_EQ(riaa.m_section.m_enable, 1);
        EXPECT_EQ(riaa.m_reset, 1);
    }
}

TEST_F(EngineBlockTest, AWrongMagicShowsTheMessageAndMarksTheResistorOnly) {
    const std::vector<BYTE> before = Store(b);
    std::vector<BYTE> bytes = Store(a);
    bytes[0] ^= 0x01;
    // Load returns true here: a wrong magic raises no archive exception, so a caller learns of it
    // from the message box and from the resistor value of -10.
    ASSERT_TRUE(Load(b, bytes));
    EXPECT_TRUE(boxes.saw("This Vexmora setting file (*.wst) is not supported. Please delete all old *.wst files"));
    EXPECT_EQ(b.m_dResistor, -10.0);
    // With the resistor back at 22.0 the block equals the one taken before the load, which shows
    // that no other stored value was changed.
    b.m_dResistor = 22.0;
    EXPECT_EQ(Store(b), before);
}

TEST_F(EngineBlockTest, ABlockCutShortLeavesTheEngineAsItWasAndTellsNobody) {
    a.m_nSampleRate = 96000;
    a.m_pSynth[0]->m_settings.m_frequency = 123.0;
    std::unique_ptr<CRefCurve> curve = std::make_unique<CRefCurve>();
    curve->name = "missing.txt";
    // The slot is a raw pointer, so release() gives up the unique_ptr's hold and the curve is not
    // deleted at the end of the test body.
    a.m_pRefCurve[2] = curve.release();
    const std::vector<BYTE> bytes = Store(a);
    GeneratorWindowRecorder window;
    const std::vector<BYTE> before = Store(b);
    // Drops whatever the stores above may have sent, so that the later check for an empty list
    // concerns the refused loads alone.
    window.received.clear();
    // Cuts across the whole block: in the sub-records, the fields, the generators, the curves, the matrix.
    for (size_t cut = 4; cut < bytes.size(); cut += bytes.size() / 97 + 1) {
        // The step of size / 97 + 1 is never zero and keeps the loop to 97 cuts at most: 30000
        // bytes would give a step of 310. The same engine takes all the cuts without a reset, so a
        // change left behind by one of them still shows in the final comparison with before.
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(Load(b, part)) << cut;
    }
    // One byte short is the hardest case, since nearly the whole block has been read by the time
    // the load fails.
    std::vector<BYTE> lastByte(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(Load(b, lastByte));
    EXPECT_TRUE(window.received.empty());
    EXPECT_EQ(Store(b), before);
}

TEST_F(EngineBlockTest, StoringAndLoadingTellTheGeneratorProgram) {
    GeneratorWindowRecorder window;
    TempDir dir("doc-");
    const std::string path = dir.file("set.wst");
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
        // Close flushes the archive into the file while the file is still open; the enclosing
        // scope then closes the file before it is opened again for reading.
        ar.Close();
    }
    EXPECT_EQ(GetDword("SOFTWARE\\Quorvex\\Vexmora\\Fileversion", nullptr), 121929u);
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].flag, SG_CMD_SAVE);
    EXPECT_EQ(window.received[0].settingsFile, path + ".sgs");
    EXPECT_EQ(window.received[1].flag, SG_CMD_START);
    // Without this the two messages of the store would be counted again after the load.
    window.received.clear();
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        b.Serialize(ar);
    }
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0].flag, SG_CMD_LOAD);
    EXPECT_EQ(window.received[0].settingsFile, path + ".sgs");
}

TEST_F(EngineBlockTest, TheDeviceWordCarriesTheASIOInputDevice) {
    // The store picks the ASIO device up from the registry, so the key has to be set first. The
    // stored word is device * 256 + capture device: 3 * 256 + 2 = 770, and with capture device 5
    // it is 773.
    SetDword(kASIOKey, "device", 3);
    a.m_nCaptureDevice = 2;
    const std::vector<BYTE> two = Store(a);
    a.m_nCaptureDevice = 5;
    const size_t at = FieldOffset(two, 770, Store(a), 773);
    EXPECT_EQ(Int32At(two, at), 770);
    // Zeroed so that the 3 found after the load can only have come from the block.
    SetDword(kASIOKey, "device", 0);
    ASSERT_TRUE(Load(b, two));
    EXPECT_EQ(b.m_nCaptureDevice, 2);
    EXPECT_EQ(GetDword(kASIOKey, "device"), 3u);
}

TEST_F(EngineBlockTest, LoadingRulesOfTheModeWords) {
    // Each row gives the modes stored and the modes expected after loading. A wave file as capture
    // source comes back as wave input, while DirectSound is kept, and sweep and chirp may both be
    // on.
    struct Case {
        int sweep, chirp, capture;
        int wantSweep, wantChirp, wantCapture;
    } cases[] = {
        {1, 1, CAPTURE_WAVE_FILE, 1, 1, CAPTURE_WAVE_IN},
        {0, 1, CAPTURE_DIRECTSOUND, 0, 1, CAPTURE_DIRECTSOUND},
        {1, 0, CAPTURE_WAVE_IN, 1, 0, CAPTURE_WAVE_IN},
    };
    for (const Case& c : cases) {
        a.m_bSweep = c.sweep;
        a.m_bChirp = c.chirp;
        a.m_nCaptureMode = c.capture;
        ASSERT_TRUE(Load(b, Store(a)));
        EXPECT_EQ(b.m_bSweep, c.wantSweep);
        EXPECT_EQ(b.m_bChirp, c.wantChirp);
        EXPECT_EQ(b.m_nCaptureMode, c.wantCapture);
    }
}

TEST_F(EngineBlockTest, ReferenceCurvesComeBackFromTheirTextFiles) {
    TempDir dir("curves-");
    const std::string file = dir.file("ref.txt");
    // The temporary stream is destroyed at the end of the statement, which writes the file out
    // before loadText opens it. The three frequency lines give the count of 3 checked below.
    std::ofstream(file) << "1457934344\nlog\n100 1\n1000 2\n10000 4\n";
    auto curve = std::make_unique<CRefCurve>();
    ASSERT_EQ(curve->loadText(file.c_str()), 3);
    a.m_pRefCurve[3] = curve.release();
    b.m_pRefCurve[5] = new CRefCurve; // a slot that the document leaves empty
    ASSERT_TRUE(Load(b, Store(a)));
    EXPECT_EQ(b.m_pRefCurve[5], nullptr);
    ASSERT_NE(b.m_pRefCurve[3], nullptr);
    EXPECT_EQ(b.m_pRefCurve[3]->count, 3);
    EXPECT_STREQ(b.m_pRefCurve[3]->name, file.c_str());
}

TEST_F(EngineBlockTest, ValuesTheEngineCannotUseKeepTheCurrentOnes) {
    const std::vector<BYTE> base = Store(a);
    a.fft_size = 1024;
    const size_t fftAt = FieldOffset(base, 512, Store(a), 1024);
    // Each probe is undone before the next one, so the two blocks compared differ in a single
    // setting.
    a.fft_size = 512;
    a.m_nMarkerCount = 7;
    const size_t markerAt = FieldOffset(base, 0, Store(a), 7);
    a.m_nMarkerCount = 0;
    a.m_nSampleRate = 48000;
    const size_t rateAt = FieldOffset(base, 44100, Store(a), 48000);
    struct Case {
        size_t at;
        int32_t value;
    } cases[] = {{fftAt, 1000}, {fftAt, -2}, {rateAt, 0}, {markerAt, 300}, {markerAt, -5}};
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = base;
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        // Neither the default nor the value in the patched block, so a field that still holds 2048
        // or 22050 was really left alone.
        b.fft_size = 2048;
        b.m_nSampleRate = 22050;
        ASSERT_TRUE(Load(b, bytes)) << c.value;
        if (c.at == fftAt) {
            EXPECT_EQ(b.fft_size, 2048);
        } else if (c.at == rateAt) {
            EXPECT_EQ(b.m_nSampleRate, 22050u);
        } else {
            // The marker count is limited instead of kept: 300 becomes 255 and -5 becomes 0.
            EXPECT_EQ(b.m_nMarkerCount, c.value < 0 ? 0 : 255);
        }
    }
}

TEST_F(EngineBlockTest, ANegativeGeneratorCountReadsNoRecord) {
    a.m_GeneratorMatrixStream.masterIndex = 5;
    const std::vector<BYTE> bytes = Store(a);
    // The count (10) is followed by the first record's stream mark.
    size_t countAt = 0;
    for (size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (Int32At(bytes, i) == 10 && Int32At(bytes, i + 4) == CSigGen_settings::kStreamMark) {
            countAt = i;
            break;
        }
    // Offset 0 doubles as "not found", which works because the block starts with its magic and not
    // with the count.
    ASSERT_NE(countAt, 0u);
    size_t recordsLength = 0;
    for (int g = 0; g < CSoundIn::kDocumentGenerators; ++g) {
        CSigGen_settings s;
        a.m_pSynth[g]->GetSettings(s);
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        s.Serialize(ar);
        // Flushes the archive's buffer; measured earlier, the memory file could be missing bytes
        // and the splice below would cut at the wrong place.
        ar.Close();
        recordsLength += mem.GetData().size();
    }
    // Builds the block as everything before the count, then -1 in its place, then the bytes after
    // the old count and all its records. The extra 4 skips the old count itself.
    std::vector<BYTE> none(bytes.begin(), bytes.begin() + static_cast<long>(countAt));
    const int32_t negative = -1;
    none.insert(none.end(), reinterpret_cast<const BYTE*>(&negative), reinterpret_cast<const BYTE*>(&negative) + 4);
    none.insert(none.end(), bytes.begin() + static_cast<long>(countAt + 4 + recordsLength), bytes.end());
    // A value that is not in the block, so a record read in spite of the negative count would
    // overwrite it.
    b.m_pSynth[0]->m_settings.m_frequency = 777.0;
    ASSERT_TRUE(Load(b, none));
    EXPECT_EQ(b.m_pSynth[0]->m_settings.m_frequency, 777.0);
    EXPECT_EQ(b.m_GeneratorMatrixStream.masterIndex, 5); // the fields after the records still load
}

} // namespace
