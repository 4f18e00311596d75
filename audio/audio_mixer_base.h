#pragma once
// CAudioMixer_base: the operations on the input level of a capture device, each empty here. Objects are
// used by their own type (never deleted through this base).
#include "platform/base/cstring.h"

class CAudioMixer_base {
public:
    virtual void unmute() {}
    virtual void setVolumeLR(int /*left*/, int /*right*/) {}
    virtual void setVolume(int /*percent*/) {}
    virtual void reserved3(int) {}
    virtual void setAGC(int /*on*/) {}
    virtual void setMute(int /*on*/) {}
    virtual void selectMicrophone() {}
    virtual void muteSpeakers(int /*on*/) {}
    virtual void reserved8(int) {}

    int m_nDeviceNumber = 0; // the mixer device number (a wave-in device number)
    CString m_strDeviceName; // the capture device's name, for the mixer program

protected:
    ~CAudioMixer_base() = default;
};
