#pragma once
// The master's LAN calls to its remote instances. Each call addresses the remote-instance slot n,
// sends one command packet through it and, for the calls with an answer, reads one answer packet
// (at most 65000 bytes, waiting a few seconds) into a fresh receive buffer. A missing or wrong answer
// reads as the markers -1234567 and 1.234e-5; the checked calls then also show a message box.

// Calls without an answer; 0.
int cmdLAN_hide(int n);
int cmdLAN_exit(int n);
// A text message with the command code (RC_LAN_TEXT or RC_LAN_TEXT_REPLY).
int cmdLAN_sendText(int n, int command, const char* text);
int cmdLAN_calibrate(int n, float a, float b, int c);
// settings: the 104 bytes of the level monitor.
int cmdLAN_setLevelMon(int n, const void* settings);

// Calls that check an int answer; they return what was received.
int cmdLAN_set_OpenLoopChirpsize(int n, int chirpSize);
int cmdLAN_run_OpenLoop_slave(int n);
int cmdLAN_setSampleRate(int n, double sampleRate);
int cmdLAN_Start(int n);
int cmdLAN_Stop(int n);
int cmdLAN_StartRTA(int n);
int cmdLAN_StopRTA(int n);
int cmdLAN_command(int n, int commandId);

// Calls that return what they read.
int getLAN_get_OpenLoopState(int n);
double getLAN_version(int n);
int getLAN_viewCount(int n);
int getLAN_runState(int n);
int cmdLAN_textReply(int n, const char* text);
// The band count of the answer; the levels are copied only when they fit the capacity.
int getLAN_RTA_bands(int n, float* destination, int capacity, int channel, int speed);
// The element count of the answer; its one value is copied when there is at most one.
int getLAN_RMS(int n, float* destination, int channel, int speed, int weighting);
// The element count; the outputs get the 32-bit words of the two float limits unchanged.
int getLAN_rangeMinMax(int n, int* first, int* second, int argument);
