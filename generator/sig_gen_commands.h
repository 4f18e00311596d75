#pragma once
// Command codes in the flag word of a generator record (bits 0-9), its panel-refresh bit, and the
// waveform modes that other parts of the program name.

constexpr int SG_CMD_MASK = 0x3FF;
constexpr int SG_CMD_SET_ALL = 0;
constexpr int SG_CMD_FREQ_MODE_MUTE = 1;
constexpr int SG_CMD_MODE_MUTE_LEVEL = 2;
constexpr int SG_CMD_MODE_MLS = 3;
constexpr int SG_CMD_MUTE_LEVEL = 4;
constexpr int SG_CMD_FREQ = 5;
constexpr int SG_CMD_MODE = 6;
constexpr int SG_CMD_MUTE = 7;
constexpr int SG_CMD_SWEEP = 8;
constexpr int SG_CMD_LOAD = 100;
constexpr int SG_CMD_SAVE = 101;
constexpr int SG_CMD_START = 102;
// After applying, the generator window refills its controls; the synthesizer does not look at it.
constexpr int SG_FLAG_UPDATE_PANEL = 0x400;

constexpr int SG_MODE_PNOISE = 6;
