#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_devices.h"
#include "platform/audio/mixer_api.h"
#include "platform/audio/pcm_endpoint.h"
#include "platform/audio/pcm_format.h"
#include "tests/support/test_loopback_device.h"

namespace {

LONG Get(HMIXER m, DWORD id) {
    LONG v = -99;
    MIXERCONTROLDETAILS cd{};
    cd.cbStruct = sizeof cd;
    cd.dwControlID = id;
    cd.cChannels = 1;
    cd.cbDetails = sizeof v;
    cd.paDetails = &v;
    EXPECT_EQ(mixerGetControlDetails(m, &cd, 0), MMSYSERR_NOERROR);
    return v;
}

void Set(HMIXER m, DWORD id, LONG v) {
    MIXERCONTROLDETAILS cd{};
    cd.cbStruct = sizeof cd;
    cd.dwControlID = id;
    cd.cChannels = 1;
    cd.cbDetails = sizeof v;
    cd.paDetails = &v;
    EXPECT_EQ(mixerSetControlDetails(m, &cd, 0), MMSYSERR_NOERROR);
}

} // namespace

TEST(MixerApi, LoopbackHasTheMicrophoneInputControls) {
    TestLoopbackDevice loop("MixLoop A", "USB\\VID_0D8C&PID_0167\\serial");
    EXPECT_EQ(mixerGetNumDevs(), static_cast<UINT>(QvxAudioDevices(true).size()));
    HMIXER m = nullptr;
    ASSERT_EQ(mixerOpen(&m, static_cast<UINT>(loop.index), 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    ASSERT_EQ(mixerGetLineInfo(m, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
    EXPECT_STREQ(line.Target.szPname, "MixLoop A VID_0D8C&PID_0167");
    EXPECT_EQ(line.Target.dwDeviceID, static_cast<DWORD>(loop.index));
    EXPECT_EQ(line.cConnections, 1u);
    MIXERLINE src{};
    src.cbStruct = sizeof src;
    src.dwDestination = line.dwDestination;
    src.dwSource = 0;
    ASSERT_EQ(mixerGetLineInfo(m, &src, MIXER_GETLINEINFOF_SOURCE), MMSYSERR_NOERROR);
    EXPECT_EQ(src.dwComponentType, MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE);
    ASSERT_EQ(src.cControls, 3u);
    std::vector<MIXERCONTROL> controls(3);
    MIXERLINECONTROLS lc{};
    lc.cbStruct = sizeof lc;
    lc.dwLineID = src.dwLineID;
    lc.cControls = 3;
    lc.cbmxctrl = sizeof(MIXERCONTROL);
    lc.pamxctrl = controls.data();
    ASSERT_EQ(mixerGetLineControls(m, &lc, MIXER_GETLINECONTROLSF_ALL), MMSYSERR_NOERROR);
    EXPECT_EQ(controls[0].dwControlType, MIXERCONTROL_CONTROLTYPE_MUTE);
    EXPECT_EQ(controls[1].dwControlType, MIXERCONTROL_CONTROLTYPE_VOLUME);
    EXPECT_EQ(controls[1].Bounds.lMaximum, 65535);
    EXPECT_EQ(controls[2].dwControlType, MIXERCONTROL_CONTROLTYPE_ONOFF);
    // The aliases reach the same controls.
    EXPECT_EQ(Get(m, 3), 65535);
    Set(m, 3, 1000);
    EXPECT_EQ(Get(m, 1), 1000);
    EXPECT_EQ(Get(m, 9), 1000);
    EXPECT_EQ(Get(m, 2), 0);
    Set(m, 0, 1);
    EXPECT_EQ(Get(m, 2), 1);
    Set(m, 4, 1);
    EXPECT_EQ(Get(m, 4), 1);
    // No speakers on a loop.
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    EXPECT_EQ(mixerGetLineInfo(m, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MIXERR_INVALLINE);
    MIXERCONTROL c{};
    lc.dwControlID = 5;
    lc.cControls = 1;
    lc.pamxctrl = &c;
    EXPECT_EQ(mixerGetLineControls(m, &lc, MIXER_GETLINECONTROLSF_ONEBYID), MIXERR_INVALCONTROL);
    EXPECT_EQ(mixerClose(m), MMSYSERR_NOERROR);
    EXPECT_EQ(mixerOpen(&m, 100000, 0, 0, 0), MMSYSERR_BADDEVICEID);
}

TEST(MixerApi, LoopbackCaptureVolumeScalesWhatIsCaptured) {
    TestLoopbackDevice loop("MixLoop B");
    QvxAudioDevice dev;
    ASSERT_TRUE(QvxAudioDeviceAt(true, static_cast<unsigned>(loop.index), &dev));
    QvxPcmFormat fmt;
    fmt.channels = 1;
    fmt.rate = 8000;
    fmt.bits = 32;
    fmt.isFloat = true;
    unsigned err = 0;
    auto capture = QvxOpenPcmEndpoint(dev, true, fmt, &err);
    auto play = QvxOpenPcmEndpoint(dev, false, fmt, &err);
    ASSERT_TRUE(capture && play);
    HMIXER m = nullptr;
    ASSERT_EQ(mixerOpen(&m, static_cast<UINT>(loop.index), 0, 0, 0), MMSYSERR_NOERROR);
    auto level = [&](LONG volume, LONG mute) {
        Set(m, 1, volume);
        Set(m, 0, mute);
        capture->start();
        play->start();
        std::vector<float> tone(400, 0.5f), got(400, 0.0f);
        play->write(tone.data(), 400, 100);
        int n = 0;
        float peak = 0;
        for (int tries = 0; tries < 200 && n < 400; ++tries) {
            int r = capture->read(got.data(), 400 - n, 50);
            for (int i = 0; i < r; ++i)
                peak = std::max(peak, std::fabs(got[i]));
            n += r > 0 ? r : 0;
        }
        capture->stop();
        play->stop();
        return peak;
    };
    EXPECT_NEAR(level(65535, 0), 0.5f, 1e-6);
    EXPECT_NEAR(level(32767, 0), 0.25f, 1e-3);
    EXPECT_EQ(level(65535, 1), 0.0f);
    mixerClose(m);
}
