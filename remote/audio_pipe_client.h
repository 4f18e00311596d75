#pragma once
// CAudioPipe_client: the input side of the network capture mode. open asks the server's operating
// system, has it detect its measurement interface, copies its measuring ranges into the owner's range
// settings and announces the format; after start a worker requests blocks of samples and hands each to
// the owner's callback in the format's channels. File transfers and exitServer are for a client that is
// open but not started.
#include <mutex>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "remote/audio_pipe.h"
#include "audio/input_device.h"

class CSPL_Range_settings;
class CPipeRxBuffer;

class CAudioPipe_client;
DWORD ThreadFuncAudioPipe_client(LPVOID client);

class CAudioPipe_client : public CAudioPipe {
public:
    static constexpr int kFileChunk = 8192;

    CAudioPipe_client() = default;
    ~CAudioPipe_client() override;

    // 1 when the server acknowledged the format, else 0.
    int open();
    // Releases the worker; 0.
    int start();
    // Ends the worker, then releases buffers and transport; 0, state 3.
    int close();
    // Stored for the worker, which sends the last settings before its next request.
    void setMixer(double volume, int mute, int agc, double volume2, double reserved);
    // 1 when the server acknowledged RC_LAN_EXIT.
    int exitServer();
    // 1 when at least one byte was copied. An empty remote name uses the server's current file name.
    int readRemoteFile(const CString& remoteName, const CString& localPath);
    int writeRemoteFile(const CString& localPath, const CString& remoteName);
    int loadRemoteRanges();
    int getNRanges();

    int sendCommand(int command);
    int receiveACK();
    int receiveOSversion();
    int receiveInt(int* value);
    int receiveBytes(void* destination, int n);
    int sendText(const CString& text);
    int setFormat();
    int getInfo();
    // One request and its answer; the frames of the answer, 0 when none came.
    int requestStreamData();
    // Hands the stream buffer's samples to the callback when the last head is a deliverable block.
    void deliverStreamBlock(int bytes);

    std::atomic<int> m_nMixerPending{0};
    int m_osVersion[7] = {0, 0, 0, 0, 0, 0, 0};
    CInputDevice m_inputDevice;
    // The owner's measuring-range settings, which the server's ranges replace; none: not copied.
    CSPL_Range_settings* m_pRangeSettings = nullptr;
    // Where the range file is put while it is read; empty: the application's temporary folder.
    CString m_strLocalTempFolder;

private:
    friend DWORD ThreadFuncAudioPipe_client(LPVOID);
    int sendBytes(const void* data, int length);
    // RC_PIPE_SET_TEXT and RC_PIPE_SET_FILENAME, both acknowledged: 1.
    int setRemoteName(const CString& remoteName);
    int receiveRx(CPipeRxBuffer& rx);

    std::mutex m_mixerLock;
    int m_nLastReceived = 0; // bytes of the last stream answer
    std::vector<float> m_relaid; // a block re-laid into the format's channels
};

DWORD ThreadFuncAudioPipe_client(LPVOID client);
