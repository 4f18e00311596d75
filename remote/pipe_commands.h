#pragma once
// The command codes of the audio pipe and the LAN remote control, the magic words that open their
// packets, the element types of data blocks and the values a reader gives for a missing answer.

// First word of every command message and of every data block.
constexpr int PIPE_MESSAGE_MAGIC = 0x239F48;
constexpr int PIPE_DATA_MAGIC = 0x799405;

constexpr int PIPE_MESSAGE_HEADER = 16;   // magic, total length, command, reserved
constexpr int PIPE_TEXT_HEADER = 20;      // the header and the text length
constexpr int PIPE_STREAM_HEADER = 32;    // the header, frames, channels and the block counter
constexpr int PIPE_DATA_HEADER = 28;      // header of a data block; its elements follow
constexpr int PIPE_SHORT_ACK_LENGTH = 12; // the LAN's {RC_ACK, 12, reserved word}
constexpr int PIPE_MAX_STREAM_CHANNELS = 64;
constexpr int PIPE_FILE_READ_MAX = 64972; // the most bytes a file read may ask for: one receive buffer

// Element types of a data block.
constexpr int PIPE_DATA_FLOAT = 1;
constexpr int PIPE_DATA_DOUBLE = 2;
constexpr int PIPE_DATA_BYTES = 3;
constexpr int PIPE_DATA_INT = 8;

// What the single-value readers give when the buffer holds no block of the asked type.
constexpr int PIPE_INVALID_INT = -1234567;
constexpr double PIPE_INVALID_DOUBLE = 1.234e-5;
constexpr float PIPE_INVALID_FLOAT = 1.234e-5f;

constexpr int RC_LAN_GET_VERSION = 2;
constexpr int RC_PIPE_GET_OS_VERSION = 3;
constexpr int RC_LAN_GET_VIEW_COUNT = 850;
constexpr int RC_LAN_GET_RUN_STATE = 851;
constexpr int RC_PIPE_GET_RANGE_COUNT = 852;
constexpr int RC_LAN_GET_RANGE_MIN_MAX_SPL = 853;
constexpr int RC_LAN_SET_OPENLOOP_CHIRPSIZE = 855;
constexpr int RC_LAN_START = 856;
constexpr int RC_LAN_STOP = 857;
constexpr int RC_LAN_START_RTA = 858;
constexpr int RC_LAN_STOP_RTA = 859;
constexpr int RC_LAN_COMMAND = 860;
constexpr int RC_LAN_GET_OPENLOOP_STATE = 1001;
constexpr int RC_LAN_EXIT = 1024;
constexpr int RC_LAN_HIDE = 1025;
constexpr int RC_PIPE_DETECT_DEVICE = 1026;
constexpr int RC_PIPE_WRITE_RANGE_FILE = 1027;
constexpr int RC_LAN_TEXT_REPLY = 2047;
constexpr int RC_LAN_TEXT = 2048;
constexpr int RC_PIPE_SET_TEXT = 2049;
constexpr int RC_PIPE_SET_FILENAME = 2100;
constexpr int RC_LAN_FORWARD = 8191;
constexpr int RC_LAN_GET_RTA_BANDS_CH = 8192;
constexpr int RC_LAN_GET_RTA_FCENTER_CH = 8193;
constexpr int RC_LAN_GET_RMS_CH = 8195;
constexpr int RC_LAN_SET_SAMPLERATE = 8400;
constexpr int RC_PIPE_SET_FORMAT = 9000;
constexpr int RC_PIPE_REQUEST_STREAM = 9001;
constexpr int RC_PIPE_STREAM_DATA = 9002;
constexpr int RC_LAN_RUN_OPENLOOP_SLAVE = 9500;
constexpr int RC_LAN_CALIBRATE = 16384;
constexpr int RC_LAN_SET_LEVELMON = 16385;
constexpr int RC_PIPE_SET_MIXER = 16386;
constexpr int RC_PIPE_FILE_OPEN_WRITE = 32766;
constexpr int RC_PIPE_FILE_OPEN_READ = 32767;
constexpr int RC_PIPE_FILE_WRITE = 32768;
constexpr int RC_PIPE_FILE_CLOSE = 32769;
constexpr int RC_PIPE_FILE_READ = 32770;
constexpr int RC_PIPE_FILE_DELETE = 32772;
constexpr int RC_ACK = 0x239F47;

// Size of the level-monitor settings that RC_LAN_SET_LEVELMON carries.
constexpr int LAN_LEVELMON_SETTINGS_SIZE = 104;
