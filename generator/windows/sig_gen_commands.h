#pragma once
// Command numbers of the generator panel's menu and buttons.
constexpr int ID_SIGGEN_PULSE_WIDTHS = 32771;
constexpr int ID_SIGGEN_GAUSS = 32775;
constexpr int ID_SIGGEN_FM = 32776;
constexpr int ID_SIGGEN_DC_OFFSET = 32777;
constexpr int ID_SIGGEN_PLAY_WAVE = 32779;
constexpr int ID_SIGGEN_BURST = 32785;
constexpr int ID_SIGGEN_CREST_FACTOR = 32786;
constexpr int ID_SIGGEN_PRESETS = 32796;
constexpr int ID_SIGGEN_FREQUENCY_SLIDER = 32819;
constexpr int ID_SIGGEN_VOLUME = 32876;
constexpr int ID_SIGGEN_FREE_FILTER = 32878;
constexpr int ID_SIGGEN_RIAA = 32885;
constexpr int ID_SIGGEN_DISTORTION = 32886;
constexpr int ID_SIGGEN_STATISTICS = 32887;
constexpr int ID_SIGGEN_ADV_SETTINGS = 32905;
constexpr int ID_SIGGEN_VST = 32933;
constexpr int ID_SIGGEN_AM = 32966;
constexpr int ID_SIGGEN_PIANO = 32974;
constexpr int ID_SIGGEN_VOLUME_SLIDER = 40001;
constexpr int ID_SIGGEN_BALANCE_SLIDER = 40002;
constexpr int ID_SIGGEN_IEC_NOISE = 40003;
