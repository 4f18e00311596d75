#pragma once
// CAudioPipe_server: the serving end of the audio pipe. It answers the pipe commands of one or more
// clients and streams the samples of a stream source (test tones, the program's own input or a capture
// device) in blocks of the size each client asks for. The program installs what it alone knows: the
// maker of its source, how it writes its measuring ranges and what it does on RC_LAN_EXIT.
//
// Names of files that a peer sets are confined to the exchange folder, a private folder of the user
// below the temporary folder, which also holds the range files the server writes.
#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "audio/audio_stream_input_interface.h"
#include "audio/detect_usb_devices.h"
#include "common/ring_buffer_multi.h"
#include "dsp/phasor.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "remote/audio_pipe.h"

class CSPL_Range_settings;

class CAudioPipe_server : public CAudioPipe {
public:
    static constexpr int kSlots = 1024;
    static constexpr int kMessageArea = 65536;
    static constexpr int kSlotAnswerBytes = 2101248; // one stream message to a client slot
    static constexpr int kMaxChannels = 64;

    typedef std::function<CAudioStreamInputInterface*(int mode)> SourceMaker;
    // Writes the program's measuring-range settings to the file.
    typedef std::function<void(const CString& path)> RangeWriter;

    // What the server keeps for one client slot.
    struct ClientState {
        std::vector<unsigned char> message; // the message being handled
        CRingBufferMulti queue;             // frames of the client's channels
        CPipeStreamFormat format;
        CString text;
        CString fileName;
        FILE* file = nullptr;
        std::vector<unsigned char> answer; // the stream message being built
        long long blockCounter = 0;
        const std::atomic<int>* stop = nullptr; // the slot's stop flag, when a slot worker serves it
    };

    CAudioPipe_server();
    ~CAudioPipe_server() override;

    // 1; the source is made for modes 1 and 2, the transport opened (listening).
    int open();
    // Releases the worker; 1.
    int start();
    // Ends the slots and the worker, then frees buffers, transport and source; 1 (0 when closed).
    int close();

    // A message of a client slot (TCP), and one of the single client (shared memory).
    void dispatchClient(int slot, const unsigned char* message, int bytes);
    void dispatchSingle(const unsigned char* message, int bytes);

    // The exchange folder, made private on first use; empty when it cannot be had.
    CString exchangeFolder();

    // The slot's state, made on first use (null beyond the slots).
    ClientState* clientState(int slot);
    // Frames waiting in the server's sample queue, and emptying it (read position := write position).
    int queuedFrames();
    void emptyFrameQueue();
    // Ends the slot's file and frees its state.
    void releaseClientState(int slot);

    // 0 test tones, 1 the program's input, 2 a capture device; the stress dialog sets it while clients
    // are served.
    std::atomic<int> m_nSourceMode{1};
    std::unique_ptr<CAudioStreamInputInterface> m_pSource;
    SourceMaker m_makeSource;
    RangeWriter m_writeRanges; // none: the detection object's ranges in the server form
    std::function<void()> m_onExit;
    int m_nServerKind = 2; // answered in the operating-system block: 2 Vexmora, 1 Captorel
    std::atomic<int> m_nExit{0};
    std::vector<unsigned char> m_singleArea;
    int m_nLargestMessage = kMessageArea;
    CRingBufferMulti m_frameQueue;
    std::vector<float> m_frameScratch;
    std::atomic<int> m_nStreamDelay{0};
    CPhasor m_tone1, m_tone2;
    CDetectUSBdevices m_detection;
    CString m_strMixerProgramPath;
    CString m_strExchangeFolder; // empty: "qvx_pipe_<user>" in the temporary folder
    int m_nSlotQueueFrames = 1000000;
    int m_nMaxClientsOverride = 0; // above 0: the TCP transport's client limit
    bool m_bPacing = true;         // false: no sleep after a stream message (benchmarks)

private:
    friend DWORD ThreadFuncAudioPipe_server(LPVOID);
    friend DWORD AudioPipeSlotWorker(LPVOID);

    bool slotMode() const;
    int answer(int slot, const void* data, int length);
    int answerAck(int slot);
    // False (nothing changed, no answer) for a format out of bounds.
    bool setFormatSteps(const CPipeStreamFormat& requested, int slot);
    void configureSource();
    void streamSteps(int frames, int slot);
    // One block of the server's block frames into the frame scratch, for the client (null: the single
    // client).
    // One block of the source into the frame scratch; called with the client lock held by guard, which
    // it lets go while it waits for the source, so that one slow client does not stall the others.
    void takeBlock(const ClientState* client, std::unique_lock<std::recursive_mutex>& guard);
    bool stopping(const ClientState* client) const;
    void mixerSteps(const CMixerSettings& mixer);
    void fileCommand(int command, int slot, ClientState& s, const unsigned char* message, int bytes);
    // The peer's name resolved inside the exchange folder; empty when it leads out.
    CString confine(const CString& name);
    int connectedClients();

    std::mutex m_exchangeLock;
    // Guards the client states, the formats, the queues and the scratch: set-format and the fill of
    // the queues run under it.
    std::recursive_mutex m_clientLock;
    std::array<std::unique_ptr<ClientState>, kSlots> m_clients;
    std::vector<float> m_sourceScratch;
};

// The program-wide pipe-server flag: 1 while the program has its own audio pipe server started.
extern std::atomic<int> g_bAudioPipeServer;

DWORD ThreadFuncAudioPipe_server(LPVOID server);
// The worker of one client slot of the TCP transport.
DWORD AudioPipeSlotWorker(LPVOID slot);
