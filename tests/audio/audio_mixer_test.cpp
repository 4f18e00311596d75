#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/mixer_devices.h"
#include "audio/mixer_helpers.h"
#include "audio/mixer_line_volume.h"
#include "platform/audio/audio_devices.h"
#include "platform/audio/mixer_api.h"
#include "platform/system/special_folders.h"
#include "platform/system/windows_version.h"
#include "tests/audio/usb_fake_sysfs.h"
#include "tests/support/audio_server.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/command_output.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/test_loopback_device.h"

namespace {

LONG Value(int device, DWORD id) {
    HMIXER m = nullptr;
    if (mixerOpen(&m, static_cast<UINT>(device), 0, 0, 0) != MMSYSERR_NOERROR)
        return -99;
    LONG v = -99;
    MIXERCONTROLDETAILS cd{};
    cd.cbStruct = sizeof cd;
    cd.dwControlID = id;
    cd.cChannels = 1;
    cd.cbDetails = sizeof v;
    cd.paDetails = &v;
    mixerGetControlDetails(m, &cd, 0);
    mixerClose(m);
    return v;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t a = 0;
    while (a < text.size()) {
        size_t b = text.find('\n', a);
        out.push_back(text.substr(a, b - a));
        a = b == std::string::npos ? text.size() : b + 1;
    }
    return out;
}

} // namespace

TEST(MixerHelpers, VolumeIsAPercentageOfTheControlsRange) {
    struct Case {
        long lo, hi;
        int percent;
        long value;
    } cases[] = {{0, 65535, 50, 32767}, {0, 65535, 100, 65535}, {0, 65535, 0, 0},     {0, 100, 33, 33},
                 {-6400, 0, 50, -3200}, {10, 20, 50, 15},       {0, 65536, 50, 32768}};
    for (const Case& c : cases) {
        MIXERCONTROL ctl{};
        ctl.Bounds.lMinimum = c.lo;
        ctl.Bounds.lMaximum = c.hi;
        EXPECT_EQ(MixerVolumeValue(ctl, c.percent), c.value) << c.lo << ".." << c.hi << " " << c.percent;
    }
    EXPECT_STREQ(MixerControlTypeName(MIXERCONTROL_CONTROLTYPE_VOLUME), "Volume");
    EXPECT_STREQ(MixerControlTypeName(MIXERCONTROL_CONTROLTYPE_MUTE), "Mute");
    EXPECT_STREQ(MixerControlTypeName(7), "Unknown");
}

TEST(AudioMixerMME, ControlIdsComeFromTheConnectedDevices) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> devices;
        int volume, mute, agc;
    } cases[] = {{{}, -1, -1, -1},
                 {{{"0d8c", "0008"}}, 3, 2, 4},
                 {{{"0d8c", "0167"}}, 1, 0, 4},
                 {{{"0556", "0002"}, {"0d8c", "0008"}}, 1, 0, 4},
                 {{{"0d8c", "0020"}}, 1, 0, 4},
                 {{{"0d8d", "0167"}}, 1, 0, 4}};
    for (const Case& c : cases) {
        FakeUsbDevices usb;
        int n = 0;
        for (const auto& [v, p] : c.devices)
            usb.add("1-" + std::to_string(++n), v, p);
        CAudioMixerMME m;
        EXPECT_EQ(m.m_nVolumeId, c.volume);
        EXPECT_EQ(m.m_nMuteId, c.mute);
        EXPECT_EQ(m.m_nAGCId, c.agc);
    }
}

TEST(AudioMixerMME, OperationsReachTheLoopbackControls) {
    FakeUsbDevices usb; // none connected: controls by line and type
    TestLoopbackDevice loop("Mixer Loop", "USB\\VID_0D8C&PID_0167\\S1");
    ASSERT_GE(loop.index, 0);
    for (bool byId : {false, true}) {
        CAudioMixer mixer;
        ASSERT_EQ(mixer.m_pActive, &mixer.m_mme);
        if (byId) {
            mixer.m_mme.m_nVolumeId = 1;
            mixer.m_mme.m_nMuteId = 0;
            mixer.m_mme.m_nAGCId = 4;
        }
        mixer.m_nDeviceNumber = loop.index;
        mixer.setVolume(50);
        EXPECT_EQ(Value(loop.index, 1), 32767);
        mixer.setVolumeLR(25, 80);
        EXPECT_EQ(Value(loop.index, 1), 16383); // one channel: the left level
        mixer.setMute(1);
        EXPECT_EQ(Value(loop.index, 0), 1);
        mixer.unmute();
        EXPECT_EQ(Value(loop.index, 0), 0);
        mixer.setAGC(1);
        EXPECT_EQ(Value(loop.index, 4), 1);
        mixer.setAGC(0);
        EXPECT_EQ(Value(loop.index, 4), 0);
        mixer.selectMicrophone(); // no speakers: nothing happens
        mixer.muteSpeakers(1);
        mixer.reserved3(5);
        mixer.reserved8(5);
        EXPECT_EQ(Value(loop.index, 1), 16383);
    }
    // A device number without a device changes nothing and does not fail.
    CAudioMixer none;
    none.m_nDeviceNumber = 100000;
    none.setVolume(10);
}

TEST(AudioMixer, ListAndLineVolume) {
    TestLoopbackDevice loop("Listed Loop", "USB\\VID_0869&PID_0308\\X");
    CStringArray names;
    int n = ListMixerDevices(names);
    ASSERT_EQ(n, static_cast<int>(QvxAudioDevices(true).size()));
    ASSERT_EQ(names.GetSize(), n);
    EXPECT_EQ(names[loop.index], "Listed Loop VID_0869&PID_0308");
    bool loopback = false;
    for (int i = 0; i < n; ++i)
        loopback = loopback || names[i] == "Loopback";
    EXPECT_TRUE(loopback);

    CMixerLineVolume v;
    EXPECT_EQ(v.getVolume(), 0); // not open
    v.m_nDeviceNumber = loop.index;
    EXPECT_EQ(v.open(1), -1); // no wave-out source on a capture device's mixer
    EXPECT_EQ(v.m_nValid, 0);
    ASSERT_EQ(v.open(0), 0);
    EXPECT_EQ(v.m_nValid, 1);
    EXPECT_EQ(v.m_nChannels, 1);
    v.setVolume(1234);
    EXPECT_EQ(v.getVolume(), 1234);
    EXPECT_EQ(Value(loop.index, 1), 1234);
}

class MixerProgram : public ::testing::Test {
protected:
    TempDir dir{"palvex"};
    ScopedFolderTreeRoot root{dir.path()};
    ScopedEnv log{"QVX_PALVEX_LOG", dir.file("args.txt")};
    std::vector<std::string> Args() { return Lines(ReadFile(dir.file("args.txt"))); }
    std::string TempFile(const char* name) { return std::string(GetTempFolder().GetString()) + "/" + name; }
    void SetUp() override { std::filesystem::create_directories(GetTempFolder().GetString()); }
};

TEST_F(MixerProgram, SwitchesGoToThePalvexArguments) {
    CAudioMixerCore core;
    core.m_strDeviceName = "My Device";
    struct Case {
        std::function<void()> op;
        std::vector<std::string> args;
    } cases[] = {
        {[&] { core.setVolumeLR(30, 50); }, {"/DC:My", "Device", "/V0:30", "/V1:50"}},
        {[&] { core.setVolume(40); }, {"/DC:My", "Device", "/V:40"}},
        {[&] { core.setAGC(1); }, {"/DC:My", "Device", "/AGC:1"}},
        {[&] { core.setMute(1); }, {"/DC:My", "Device", "/M:1"}},
        {[&] { core.unmute(); }, {"/DC:My", "Device", "/M:0"}},
        {[&] { core.selectMicrophone(); }, {"/DC:My", "Device", "/SM:1"}},
    };
    for (const Case& c : cases) {
        std::remove(dir.file("args.txt").c_str());
        c.op();
        EXPECT_EQ(Args(), c.args);
    }
    std::remove(dir.file("args.txt").c_str());
    core.muteSpeakers(1);
    core.reserved3(1);
    EXPECT_EQ(ReadFile(dir.file("args.txt")), ""); // nothing run
}

TEST_F(MixerProgram, DumpReadsTheFirstLineOfTheFile) {
    SetReportedWindowsVersion(5, 1);
    CAudioMixer mixer;
    EXPECT_EQ(mixer.m_pActive, &mixer.m_mme);
    mixer.setDeviceName("Nerix-4S");
    EXPECT_EQ(mixer.dump(), "dump first line\n");
    std::vector<std::string> args = Args();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "/DC:"); // the name went to the active implementation only
    EXPECT_EQ(args[1], "/DFN");
    EXPECT_EQ(args[2], "/DFNFN:" + TempFile("ffn.tmp"));
    EXPECT_FALSE(std::filesystem::exists(TempFile("ffn.tmp"))); // read and deleted
    SetReportedWindowsVersion(0, 0);
    {
        ScopedEnv none("QVX_PALVEX_NO_DUMP", "1");
        EXPECT_EQ(mixer.dump(), "");
    }
    // A first line longer than the buffer is cut at 8191 characters.
    CAudioMixerCore core;
    core.m_strProgramFolder = dir.path().c_str();
    std::string script =
        "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in /DFNFN:*) f=\"${a#/DFNFN:}\";; esac; done\n"
        "head -c 9000 /dev/zero | tr '\\0' 'x' > \"$f\"\n";
    WriteFile(dir.file("palvex"), script);
    std::filesystem::permissions(dir.file("palvex"), std::filesystem::perms::owner_all);
    EXPECT_EQ(core.dump().GetLength(), 8191);
}

TEST_F(MixerProgram, AMissingProgramIsReported) {
    CapturedMessageBoxes boxes;
    CAudioMixerCore core;
    core.m_strProgramFolder = dir.file("nowhere").c_str();
    core.setVolume(10);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Can't start audio Mixer :'" + dir.file("nowhere/palvex") + "'");
    core.m_strProgramFolder = "/opt/x/palvex.exe";
    EXPECT_EQ(core.programPath(), "/opt/x/palvex.exe");
    core.m_strProgramFolder = "";
    EXPECT_EQ(core.programPath(), GetModuleFolder() + "/palvex");
}

TEST(AudioMixerPulse, VolumeAndMuteReachTheServersSource) {
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    auto list = QvxAudioDevices(true, true);
    int pulse = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == "pulse")
            pulse = static_cast<int>(i);
    ASSERT_GE(pulse, 0) << "ALSA defines no \"pulse\" device (libasound2-plugins)";
    FakeUsbDevices usb;
    CAudioMixer mixer;
    mixer.m_nDeviceNumber = pulse;
    mixer.setVolume(50);
    mixer.setMute(1);
    std::string source = RunCommand("pactl get-default-source");
    source = source.substr(0, source.find('\n'));
    std::string volume = RunCommand("pactl get-source-volume " + source);
    EXPECT_NE(volume.find("50%"), std::string::npos) << source << ": " << volume;
    EXPECT_NE(RunCommand("pactl get-source-mute " + source).find("yes"), std::string::npos);
    mixer.setVolumeLR(30, 70); // by line and type: the left level on both channels
    volume = RunCommand("pactl get-source-volume " + source);
    EXPECT_EQ(volume.find("70%"), std::string::npos) << volume;
    EXPECT_NE(volume.find("30%"), std::string::npos) << volume;
    mixer.unmute();
    EXPECT_NE(RunCommand("pactl get-source-mute " + source).find("no"), std::string::npos);
}
