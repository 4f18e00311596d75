#pragma once
// CMixerLineVolume: the volume of destination line 0 of a mixer device, set and read directly.
class CMixerLineVolume {
public:
    // kind 1: the device must have a wave-out source line; other kinds: a wave-in destination.
    // 0 when the line and its volume control were found, else -1.
    int open(int kind);
    // The raw control value on every channel (when valid).
    void setVolume(int value);
    // The first channel's value; 0 when not valid or when the mixer cannot be opened.
    int getVolume();

    int m_nDeviceNumber = 0;
    int m_nChannels = 0;
    int m_nVolumeControlId = -1;
    int m_nValid = 0;
};
