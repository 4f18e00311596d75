#pragma once
// Resource and control numbers of Tonvale's own windows.

// Menus, tool bar, frame.
constexpr unsigned IDR_TONVALE_MAINFRAME = 128; // frame, tool bar and English menu
constexpr unsigned IDR_TONVALE_MENU_GERMAN = 129;

// Dialogs and their controls.
constexpr unsigned IDD_TONVALE_ABOUT = 100;
constexpr int IDC_ABOUT_VERSION = 1014;
constexpr unsigned IDD_SOUND_CARD = 130;
constexpr int IDC_SOUND_DEVICE = 1012;
constexpr int IDC_SOUND_RATE = 1025;
constexpr int IDC_SOUND_HIGH_RESOLUTION = 1011;
constexpr int IDC_SOUND_BITS = 1031;
constexpr int IDC_SOUND_ASIO = 1033;
constexpr int IDC_SOUND_OK = 1002;
constexpr int IDC_SOUND_CAPTURE_DEVICE = 40010;
constexpr unsigned IDD_SPEAKER_SELECT = 131;
constexpr int IDC_SPEAKER_RIGHT = 1001;
constexpr int IDC_SPEAKER_CENTER = 1002;
constexpr int IDC_SPEAKER_LEFT = 1003;
constexpr int IDC_SPEAKER_REAR_RIGHT = 1004;
constexpr int IDC_SPEAKER_REAR_LEFT = 1005;
constexpr int IDC_SPEAKER_MULTICHANNEL = 1006;
constexpr unsigned IDD_ASIO_SETTINGS = 137;
constexpr int IDC_ASIO_DRIVER = 1032;
constexpr int IDC_ASIO_CONTROL_PANEL = 1035;
constexpr unsigned IDD_FILE_LENGTH = 141;
constexpr int IDC_FILE_LENGTH = 1057;

// Pictures.
constexpr unsigned IDB_TONVALE_ASIO = 138;  // 76 x 26
constexpr unsigned IDB_TONVALE_ABOUT = 144; // 200 x 123

// Commands of the view.
constexpr unsigned ID_TV_SHOW_PANEL = 32771;
constexpr unsigned ID_TV_START = 32772;
constexpr unsigned ID_TV_STOP = 32773;
constexpr unsigned ID_TV_WRITE_WAVE = 32774;
constexpr unsigned ID_TV_SOUND_CARD = 32775;
constexpr unsigned ID_TV_LOAD_INI = 32916;
constexpr unsigned ID_TV_SAVE_INI = 32917;
constexpr unsigned ID_TV_LOAD_SGS = 57601;
constexpr unsigned ID_TV_SAVE_SGS = 57603;
constexpr unsigned ID_TV_RESET = 32778;
constexpr unsigned ID_TV_SPEAKERS = 131;
constexpr unsigned ID_TV_LANGUAGE = 33000;
constexpr unsigned ID_TV_ABOUT = 57664;
constexpr unsigned ID_TV_FREE_FILTER = 32794;
constexpr unsigned ID_TV_RIAA = 32796;
