/*
 * Answers the requests of an audio pipe's clients: stream formats, sample blocks, device
 * detection, mixer settings and file transfers. With a transport for several clients, the server
 * thread only accepts connections and a worker per slot reassembles messages and passes them to
 * dispatchClient; otherwise the server thread reads messages itself for dispatchSingle. Samples
 * run from a tone generator or the source's FIFO through m_frameScratch into frame queues, and
 * from there into answers. m_clientLock guards the shared format, the scratch block, the queues
 * and the table of client states. open must come before start, which lets the server thread run.
 */
#include "remote/audio_pipe_server.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "audio/audio_mixer.h"
#include "audio/mixer_devices.h"
#include "audio/spl_range_settings.h"
#include "common/debug_printf.h"
#include "common/process_helpers.h"
#include "platform/framework/arrays.h"
#include "platform/system/clock.h"
#include "platform/system/file_api.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/private_folder.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "platform/system/windows_version.h"
#include "remote/block_pipes_tcp.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"

std::atomic<int> g_bAudioPipeServer{0};

namespace {

// Appends frames, at most as many as the queue has room for: unread frames are never written over.
void Append(CRingBufferMulti& queue, const float* frames, int n) {
    // Frames that do not fit are dropped from the end of the new block, so the older ones keep
    // their order. With a capacity of 7680 and 7500 stored, a block of 480 adds 180 frames and
    // loses 300.
    int room = std::max(0, queue.m_nCapacity - queue.GetCount());
    queue.Write(frames, std::min(n, room));
}

// The signed 64-bit file offset of a file read or write request.
long long OffsetOf(const unsigned char* message) {
    // Both halves pass through uint32_t, because a low word with its top bit set would otherwise
    // be sign-extended and overwrite the high half. Low word 0x80000000 with high word 1 gives
    // 6442450944.
    uint64_t low = static_cast<uint32_t>(GetWireInt(message, 16));
    uint64_t high = static_cast<uint32_t>(GetWireInt(message, 20));
    return static_cast<long long>((high << 32) | low);
}

// Frames of one layout into another: the channels both have are copied, the others are silent.
void Relay(const float* in, int inChannels, float* out, int outChannels, int frames) {
    // Samples are interleaved, so the layout changes frame by frame. From 2 to 4 channels, two
    // samples are copied and two set to zero; from 4 to 2, the last two are left out and the fill
    // range is empty.
    int copy = std::min(inChannels, outChannels);
    for (int f = 0; f < frames; ++f) {
        const float* i = in + static_cast<size_t>(f) * inChannels;
        float* o = out + static_cast<size_t>(f) * outChannels;
        std::copy(i, i + copy, o);
        std::fill(o + copy, o + outChannels, 0.0f);
    }
}

} // namespace

CAudioPipe_server::CAudioPipe_server() {
    m_nPort = 50029;
}

// close returns at once when the state is already closed, so the slots are released here once
// more; releasing an empty slot does nothing.
CAudioPipe_server::~CAudioPipe_server() {
    close();
    for (int i = 0; i < kSlots; ++i)
        releaseClientState(i);
}

bool CAudioPipe_server::slotMode() const {
    return m_pTransport && m_pTransport->m_nMaxClients > 1;
}

int CAudioPipe_server::connectedClients() {
    return m_pTransport ? m_pTransport->getConnectedClientCount() : 0;
}

// Gives the configured folder or, when none is set, one under the user's temporary folder, and has
// it made private on every call. An empty result means there is no usable folder, and callers must
// test for it.
CString CAudioPipe_server::exchangeFolder() {
    std::lock_guard<std::mutex> guard(m_exchangeLock);
    CString folder = m_strExchangeFolder;
    if (folder.IsEmpty())
        folder = QvxUserTempFolderName("qvx_pipe").c_str();
    if (!QvxMakePrivateFolder(folder.GetString()))
        return CString();
    return folder;
}

// Turns a client's file name into a path inside the exchange folder. A name that does not resolve
// to a place in there gives an empty string, on which the file commands touch no file.
CString CAudioPipe_server::confine(const CString& name) {
    CString folder = exchangeFolder();
    std::string path;
    if (folder.IsEmpty() || !QvxResolveInsideFolder(folder.GetString(), name.GetString(), &path))
        return CString();
    return CString(path.c_str());
}

// Creates the state on a slot's first use and returns the same one until releaseClientState. The
// lock is recursive because setFormatSteps calls this while holding it. The lock no longer covers
// the returned pointer, so the slot must not be released while the pointer is in use.
CAudioPipe_server::ClientState* CAudioPipe_server::clientState(int slot) {
    if (slot < 0 || slot >= kSlots)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(m_clientLock);
    if (!m_clients[slot]) {
        m_clients[slot] = std::make_unique<ClientState>();
        m_clients[slot]->message.assign(kMessageArea, 0);
    }
    return m_clients[slot].get();
}

void CAudioPipe_server::releaseClientState(int slot) {
    if (slot < 0 || slot >= kSlots)
        return;
    // The state is taken out of the table under the lock but closed and destroyed after it, so
    // other slots do not wait for the file to close. A second release finds null and does nothing.
    std::unique_ptr<ClientState> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(m_clientLock);
        gone.swap(m_clients[slot]);
    }
    if (gone && gone->file)
        fclose(gone->file);
}

int CAudioPipe_server::open() {
    m_nExit = 0;
    m_nStop = 0;
    // The worker can start before the transport exists, because it waits for m_hStartEvent before
    // it looks at m_pTransport.
    startWorker(ThreadFuncAudioPipe_server);
    // Only modes 1 and 2 capture from a source; mode 0 generates tones. An existing source is
    // kept, and a new one belongs to m_pSource.
    if ((m_nSourceMode == 1 || m_nSourceMode == 2) && m_makeSource && !m_pSource)
        m_pSource.reset(m_makeSource(m_nSourceMode));
    makeTransport();
    if (auto* tcp = dynamic_cast<CBlockPipes_TCP*>(m_pTransport.get())) {
        tcp->m_pfnSlotWorker = AudioPipeSlotWorker;
        if (m_nMaxClientsOverride > 0)
            tcp->m_nMaxClients = m_nMaxClientsOverride;
    }
    m_pTransport->m_pOwner = this;
    allocate(PIPE_ROLE_SERVER);
    // A transport that states no payload limit gets the full message area; a larger limit is cut
    // down to it. streamSteps keeps single-client answers within this size.
    m_nLargestMessage =
        std::min(m_pTransport->m_nMaxPayload > 0 ? m_pTransport->m_nMaxPayload : kMessageArea, kMessageArea);
    m_singleArea.assign(kMessageArea, 0);
    // Counted in floats: a largest message of 65536 bytes gives 16384 floats plus 1024 spare.
    m_streamBuffer.assign(static_cast<size_t>(m_nLargestMessage / 4 + 1024), 0.0f);
    m_nState = AUDIO_PIPE_OPEN;
    return 1;
}

int CAudioPipe_server::start() {
    if (m_hStartEvent)
        SetEvent(m_hStartEvent);
    m_nState = AUDIO_PIPE_STARTED;
    return 1;
}

int CAudioPipe_server::close() {
    if (m_nState == AUDIO_PIPE_CLOSED)
        return 0;
    // The slot workers end first, then the server thread, and only then do the queue, the source
    // and the client states go, because those threads use them.
    if (auto* tcp = dynamic_cast<CBlockPipes_TCP*>(m_pTransport.get()))
        for (int i = 0; i < CBlockPipes_TCP::kSlots; ++i)
            if (tcp->slot(i))
                tcp->disconnectClient(i); // waits for the slot's worker
    endWorker();
    m_frameQueue.FreeFrames();
    m_frameQueue.m_nCapacity = 0;
    m_frameQueue.Reset();
    m_frameScratch.clear();
    if (m_pSource) {
        m_pSource->stop();
        m_pSource.reset();
    }
    for (int i = 0; i < kSlots; ++i)
        releaseClientState(i);
    m_nState = AUDIO_PIPE_CLOSED;
    m_nStop = 0;
    m_nExit = 0;
    return 1;
}

// A negative slot stands for the single peer of a transport without slots; other values address
// one client. Returns 0 when there is no transport.
int CAudioPipe_server::answer(int slot, const void* data, int length) {
    if (!m_pTransport)
        return 0;
    if (slot < 0)
        return m_pTransport->send(data, length, 0);
    return m_pTransport->sendToClient(slot, data, length, 0);
}

int CAudioPipe_server::answerAck(int slot) {
    CPipeMessage ack = CPipeMessage::makeAck();
    return answer(slot, ack.data(), ack.size());
}

// Checks the requested format, lets the source adjust it, sets up the source and then sizes the
// buffers to the result. On false nothing has been changed, and the callers send no
// acknowledgement, which is how the client learns of the refusal.
bool CAudioPipe_server::setFormatSteps(const CPipeStreamFormat& requested, int slot) {
    const int limit = slot >= 0 ? kSlotAnswerBytes : m_nLargestMessage;
    const double rate = requested.getSampleRate();
    const int channels = requested.m_nChannels, frames = requested.m_nBlockFrames;
    // One block with its stream head must fit into one answer. The product is formed in 64 bits so
    // that huge frame counts cannot wrap around to a small size; 480 frames of 2 channels need
    // 3840 bytes plus the head.
    if (channels < 1 || channels > kMaxChannels || frames < 1 ||
        PIPE_STREAM_HEADER + static_cast<long long>(frames) * channels * 4 > limit || !std::isfinite(rate) ||
        rate <= 0.0)
        return false;
    CPipeStreamFormat f = requested;
    if (m_pSource)
        m_pSource->clampFormat(&f);
    // The source may hand back a channel count out of range, so it is limited again. The block
    // length is put back to the requested one, for which the size check was made.
    f.m_nChannels = std::clamp(f.m_nChannels, 1, kMaxChannels);
    f.m_nBlockFrames = frames;
    {
        std::lock_guard<std::recursive_mutex> guard(m_clientLock);
        m_format = f;
        int clients = connectedClients();
        // Old samples are discarded only while no more than one client is connected, since with
        // several the others still draw from this FIFO. The FIFO lock is taken inside
        // m_clientLock, the same order as in takeBlock.
        if ((m_nSourceMode == 1 || m_nSourceMode == 2) && m_pSource && clients <= 1) {
            std::lock_guard<std::mutex> fifo(m_pSource->m_fifoLock);
            if (m_pSource->m_pFifo)
                m_pSource->m_pFifo->Reset();
        }
    }
    // Called with m_clientLock released, so that other slots can go on streaming while the device
    // is stopped and opened again. It takes the lock itself for the moments it touches m_format.
    configureSource();
    std::lock_guard<std::recursive_mutex> guard(m_clientLock);
    // The source may have given other channels or another rate: the buffers follow what it gives.
    const int ch = m_format.m_nChannels;
    // If the source's channel count makes a block too large, channels are given up rather than
    // frames. With 4000 bytes left after the head and 480 frames, 4000 / 1920 gives 2 channels.
    if (PIPE_STREAM_HEADER + static_cast<long long>(frames) * ch * 4 > limit)
        m_format.m_nChannels = std::max(1, (limit - PIPE_STREAM_HEADER) / (frames * 4));
    // The shared queue holds 16 blocks, 7680 frames for blocks of 480, while the scratch area
    // holds exactly one.
    m_frameQueue.Allocate(16 * frames, m_format.m_nChannels);
    m_frameScratch.assign(static_cast<size_t>(frames) * m_format.m_nChannels, 0.0f);
    // The generators are set to the rate finally agreed, since at another rate their pitch would
    // shift.
    m_tone1.setFrequency(1000.0, m_format.getSampleRate());
    m_tone2.setFrequency(2000.0, m_format.getSampleRate());
    if (slot >= 0) {
        ClientState* s = clientState(slot);
        // The slot keeps its own copy of the format, so a later change of m_format by another
        // client does not alter the layout of this client's answers.
        if (s) {
            s->format = m_format;
            s->queue.Allocate(m_nSlotQueueFrames, m_format.m_nChannels);
        }
    }
    return true;
}

// Applies m_format to the capture device and writes back what the device really gives. With more
// than one client connected it leaves the device alone, because a restart would interrupt the
// others' signal.
void CAudioPipe_server::configureSource() {
    if (!m_pSource || connectedClients() > 1)
        return;
    CAudioStreamInputInterface* src = m_pSource.get();
    CPipeStreamFormat asked;
    {
        std::lock_guard<std::recursive_mutex> guard(m_clientLock);
        asked = m_format;
    }
    const double requestedRate = asked.getSampleRate();
    // Whether the source was open and running is noted before stop, so that the same condition can
    // be restored at the end.
    int wasRunning = src->isRunning(), wasOpen = src->isOpen();
    const double previousRate = src->m_SampleRate;
    const int previousChannels = src->m_Channels;
    src->stop();
    src->setSampleRate(requestedRate);
    src->setChannels(asked.m_nChannels);
    // A format the device cannot capture in leaves the one that worked, so that the capture opens
    // again and the other clients keep their signal.
    if (wasOpen && src->open() <= 0) {
        DebugPrintf("CAudioPipe_server: the source cannot capture %.0f Hz with %d channels; it keeps %.0f Hz "
                    "with %d channels\n",
                    requestedRate, asked.m_nChannels, previousRate, previousChannels);
        src->setSampleRate(previousRate);
        src->setChannels(previousChannels);
        src->open();
    }
    double rate = src->m_SampleRate;
    // A source that reads back no rate keeps the one asked for.
    if (!std::isfinite(rate) || rate <= 0.0)
        rate = requestedRate;
    int channels = src->m_Channels;
    {
        std::lock_guard<std::recursive_mutex> guard(m_clientLock);
        // A channel count outside the permitted range leaves the requested one in place.
        if (channels >= 1 && channels <= kMaxChannels)
            m_format.m_nChannels = channels;
        // The cap of 2.0e9 keeps the rounded rate within an int. A device rate of 44099.6 becomes
        // 44100.
        m_format.setSampleRate(static_cast<int>(std::lround(std::min(rate, 2.0e9))));
    }
    if (m_nSourceMode == 1 || m_nSourceMode == 2) {
        std::lock_guard<std::mutex> fifo(src->m_fifoLock);
        if (src->m_pFifo) {
            // The FIFO takes the source's own channel count, not the client's; takeBlock converts
            // between the two layouts when it reads.
            src->m_pFifo->Allocate(m_nSlotQueueFrames, std::max(1, std::min(channels, kMaxChannels)));
            src->m_pFifo->Reset();
        }
    }
    if (wasRunning)
        src->start();
}

// client is null for the single peer, and its stop pointer is unset until the slot's worker has
// stored it; in both cases only the server's own flag counts.
bool CAudioPipe_server::stopping(const ClientState* client) const {
    return m_nStop || (client && client->stop && *client->stop);
}

// Fills m_frameScratch with one block in the layout of m_format, or with silence when the source
// delivers nothing in time. guard must be locked on entry and is locked again on return, but is
// let go while waiting, so the caller has to read m_format anew. It must be held only once: unlock
// undoes a single level of the recursive lock.
void CAudioPipe_server::takeBlock(const ClientState* client, std::unique_lock<std::recursive_mutex>& guard) {
    int frames = 0, channels = 0;
    // The format as it stands now: another client may have changed it while the lock was let go.
    auto fits = [&] {
        frames = m_format.m_nBlockFrames;
        channels = m_format.m_nChannels;
        return frames >= 1 && channels >= 1 &&
               m_frameScratch.size() >= static_cast<size_t>(frames) * channels;
    };
    auto clear = [&] {
        std::fill(m_frameScratch.begin(), m_frameScratch.begin() + static_cast<size_t>(frames) * channels,
                  0.0f);
    };
    if (!fits())
        return;
    clear();
    if (m_nSourceMode == 0) {
        float* scratch = m_frameScratch.data();
        // The first tone goes into channel 0 and the second into channel 1; further channels stay
        // silent from the clearing above.
        m_tone1.generate(scratch, frames, 0, channels);
        if (channels > 1)
            m_tone2.generate(scratch, frames, 1, channels);
        return;
    }
    if (!m_pSource)
        return;
    const double rate = m_format.getSampleRate();
    // About eight block durations in steps of 5 ms (a rate from a peer may make that any length: the
    // wait ends when the server or the client's slot stops).
    const double steps = rate > 0.0 ? 8.0 * frames / rate * 1000.0 / 5.0 : 1.0;
    // For 480 frames at 48000 Hz steps is 16, hence 16 tries or 80 ms. The limit is tested while
    // the value is still a double, since converting one too large for an int is undefined.
    const int tries = steps >= 1.0e6 ? 1000000 : std::max(1, static_cast<int>(steps));
    for (int i = 0; i < tries && !stopping(client); ++i) {
        CAudioStreamInputInterface* src = m_pSource.get();
        if (!src)
            return;
        {
            std::lock_guard<std::mutex> fifo(src->m_fifoLock);
            // Only a whole block is taken; a shorter remainder stays in the FIFO for a later try.
            if (src->m_pFifo && src->m_pFifo->GetCount() >= frames) {
                int sc = std::max(1, src->m_pFifo->m_nChannels);
                m_sourceScratch.resize(static_cast<size_t>(frames) * sc);
                src->m_pFifo->Read(m_sourceScratch.data(), frames);
                Relay(m_sourceScratch.data(), sc, m_frameScratch.data(), channels, frames);
                return;
            }
        }
        // Without this release no other slot could stream or set a format while this one waits for
        // samples.
        guard.unlock();
        Sleep(5);
        guard.lock();
        // During the sleep a format change may have resized the scratch area, so its size is
        // checked again before anything is written to it.
        if (!fits())
            return;
        clear(); // another client's block may stand there now
    }
}

// Answers one request with a stream head and up to the requested number of frames. It fills the
// queue block by block under m_clientLock, copies the finished message and sends it after
// releasing the lock. Negative requests count as 0.
void CAudioPipe_server::streamSteps(int frames, int slot) {
    ClientState* s = slot >= 0 ? clientState(slot) : nullptr;
    if (slot >= 0 && !s)
        return;
    std::unique_lock<std::recursive_mutex> guard(m_clientLock);
    const CPipeStreamFormat fmt = s ? s->format : m_format;
    CRingBufferMulti& queue = s ? s->queue : m_frameQueue;
    const int limit = s ? kSlotAnswerBytes : m_nLargestMessage;
    int channels = fmt.m_nChannels;
    // No format set yet, or a queue that does not match it, leads to a head with 0 frames and 0
    // channels, so the client still gets an answer.
    if (channels < 1 || queue.m_nCapacity <= 0 || queue.m_nChannels != channels)
        channels = 0;
    int n = frames;
    if (n < 0)
        n = 0;
    if (channels > 0) {
        // The request is cut to what one answer can carry and then to what the queue can hold.
        // With 8000 bytes after the head and 2 channels, at most 1000 frames are sent.
        n = std::min(n, (limit - PIPE_STREAM_HEADER) / (channels * 4));
        n = std::min(n, queue.m_nCapacity);
    } else {
        n = 0; // no format: an empty block
    }
    size_t bytes = PIPE_STREAM_HEADER + static_cast<size_t>(n) * channels * 4;
    unsigned char* out;
    if (s) {
        if (s->answer.size() < bytes)
            s->answer.resize(bytes);
        out = s->answer.data();
    } else {
        out = reinterpret_cast<unsigned char*>(m_streamBuffer.data());
    }
    // Each client has its own block counter, and the single peer uses the server's. Empty blocks
    // are counted too.
    long long& counter = s ? s->blockCounter : m_nBlockCounter;
    CPipeMessage::makeStreamHead(n, channels, counter, out);
    ++counter;
    if (n > 0) {
        const int block = std::max(1, m_format.m_nBlockFrames);
        // The number of rounds is limited so that the loop ends even if the queue does not fill.
        // For n = 1000 and blocks of 480 that is 2 + 2 = 4 rounds, where three blocks are enough
        // for an empty queue.
        for (int guardRounds = n / block + 2; queue.GetCount() < n && guardRounds > 0; --guardRounds) {
            takeBlock(s, guard);
            // Read again after takeBlock, which may have let go of the lock while another client
            // changed the format.
            const int sc = m_format.m_nChannels;
            if (sc < 1 || m_frameScratch.size() < static_cast<size_t>(m_format.m_nBlockFrames) * sc)
                break;
            if (s) {
                std::vector<float> relaid;
                // Reading removes a block from the source, so it is handed to the queue of every
                // client with a format, this one included; otherwise the clients would share out
                // the signal between them. A client that fetches too slowly fills its queue and
                // misses new blocks, without holding up the rest.
                for (auto& c : m_clients) {
                    if (!c || c->format.m_nChannels < 1 || c->queue.m_nCapacity <= 0)
                        continue;
                    const int cc = c->queue.m_nChannels;
                    if (cc == sc) {
                        Append(c->queue, m_frameScratch.data(), m_format.m_nBlockFrames);
                    } else {
                        relaid.resize(static_cast<size_t>(m_format.m_nBlockFrames) * cc);
                        Relay(m_frameScratch.data(), sc, relaid.data(), cc, m_format.m_nBlockFrames);
                        Append(c->queue, relaid.data(), m_format.m_nBlockFrames);
                    }
                }
            } else if (queue.m_nChannels == sc) {
                Append(queue, m_frameScratch.data(), m_format.m_nBlockFrames);
            } else {
                std::vector<float> relaid(static_cast<size_t>(m_format.m_nBlockFrames) * queue.m_nChannels);
                Relay(m_frameScratch.data(), sc, relaid.data(), queue.m_nChannels, m_format.m_nBlockFrames);
                Append(queue, relaid.data(), m_format.m_nBlockFrames);
            }
        }
        auto* samples = reinterpret_cast<float*>(out + PIPE_STREAM_HEADER);
        // The head already announces n frames, so a shortfall is made up with silence: 960
        // available of 1000 leaves 40 frames of zeros.
        int have = std::min(queue.GetCount(), n);
        queue.Read(samples, have);
        std::fill(samples + static_cast<size_t>(have) * channels, samples + static_cast<size_t>(n) * channels,
                  0.0f);
    }
    std::memcpy(m_lastStreamHead, out, PIPE_STREAM_HEADER);
    // The message is copied because the output buffer may be used again once the lock is released,
    // and sending under the lock would make all clients wait for a slow one.
    std::vector<unsigned char> message(out, out + bytes);
    guard.unlock();
    if (m_nStreamDelay > 0)
        Sleep(static_cast<DWORD>(m_nStreamDelay));
    answer(slot, message.data(), static_cast<int>(message.size()));
    const double rate = fmt.getSampleRate();
    if (m_bPacing && n > 0 && rate > 0.0) {
        // For 480 frames at 48000 Hz the single peer is paced by 10 ms and a slot by 2 ms.
        double ms = (s ? 0.2 : 1.0) * n / rate * 1000.0;
        // In short steps, so that a stopping server or slot is not held up by a long block.
        for (double slept = 0; slept < ms && !stopping(s); slept += 5)
            Sleep(static_cast<DWORD>(std::min(5.0, ms - slept)));
    }
}

// Applies a client's settings to the mixer of the detected device. The first mixer whose name
// contains the device name, ignoring case, is used; without a match it is number 0.
void CAudioPipe_server::mixerSteps(const CMixerSettings& settings) {
    CAudioMixer mixer;
    mixer.m_core.m_strProgramFolder = m_strMixerProgramPath;
    const CString device = m_detection.m_deviceName.m_text2.IsEmpty() ? m_detection.m_deviceName.m_name
                                                                      : m_detection.m_deviceName.m_text2;
    CString name = device;
    name.MakeUpper();
    CStringArray list;
    int count = ListMixerDevices(list);
    int number = 0;
    for (int i = 0; i < count && i < list.GetSize(); ++i) {
        CString candidate = list[i];
        candidate.MakeUpper();
        if (candidate.Find(name) >= 0) {
            number = i;
            break;
        }
    }
    mixer.m_nDeviceNumber = number;
    mixer.m_strDeviceName = device;
    // The values are limited before the conversion to int, which is undefined for doubles out of
    // its range. -1 means that this volume is not set: -5 becomes -1, 1e12 becomes 1e9, and the
    // checks below turn infinite values into -1.
    int volume = static_cast<int>(std::max(-1.0, std::min(settings.m_dVolume, 1.0e9)));
    int second = static_cast<int>(std::max(-1.0, std::min(settings.m_dVolume2, 1.0e9)));
    if (!std::isfinite(settings.m_dVolume))
        volume = -1;
    if (!std::isfinite(settings.m_dVolume2))
        second = -1;
    if (volume >= 0)
        mixer.setVolume(volume);
    if (second >= 0)
        mixer.setVolumeLR(volume, second);
    mixer.setAGC(settings.m_nAGC);
    mixer.setMute(settings.m_nMute);
}

// Works on the one file a client can have open. Opening another closes the previous one, and file
// names pass through confine at the moment of use.
void CAudioPipe_server::fileCommand(int command, int slot, ClientState& s, const unsigned char* message,
                                    int bytes) {
    switch (command) {
    case RC_PIPE_FILE_OPEN_READ: {
        if (s.file)
            fclose(s.file);
        s.file = nullptr;
        CString path = confine(s.fileName);
        // Stands for a name that confine refused, when fopen is not called and errno says nothing
        // about it.
        int error = EACCES;
        if (!path.IsEmpty()) {
            s.file = fopen(path, "rb");
            error = errno;
        }
        if (!s.file) {
            CString text;
            text.Format("%s failed with error %d: %s", "handler_fopenRead", error,
                        GetSystemErrorText(static_cast<DWORD>(error)).GetString());
            MessageBox(nullptr, text, "Error", MB_OK);
        }
        // A failed open is acknowledged too; the file then stays null and the reads that follow
        // answer with 0 bytes.
        answerAck(slot);
        break;
    }
    case RC_PIPE_FILE_OPEN_WRITE: {
        if (s.file)
            fclose(s.file);
        s.file = nullptr;
        CString path = confine(s.fileName);
        if (!path.IsEmpty())
            s.file = fopen(path, "wb");
        answerAck(slot);
        break;
    }
    case RC_PIPE_FILE_CLOSE:
        if (s.file)
            fclose(s.file);
        s.file = nullptr;
        answerAck(slot);
        break;
    case RC_PIPE_FILE_READ: {
        if (bytes < 32)
            return;
        long long offset = OffsetOf(message);
        // The client's count is limited to what one read answer may carry, and a negative count
        // becomes 0.
        int count = std::clamp(GetWireInt(message, 24), 0, PIPE_FILE_READ_MAX);
        auto rx = std::make_unique<CPipeRxBuffer>();
        unsigned char* data = rx->prepareBytes(count);
        int n = 0;
        if (s.file && offset >= 0 && data && fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) == 0)
            n = static_cast<int>(fread(data, 1, static_cast<size_t>(count), s.file));
        // Prepared a second time with the number of bytes really read: if 100 were asked for and
        // 30 are left, the answer carries 30. A missing file or a failed seek gives 0.
        rx->prepareBytes(n);
        answer(slot, rx->m_block, rx->m_nLength);
        break;
    }
    case RC_PIPE_FILE_WRITE: {
        if (bytes < 32)
            return;
        long long offset = OffsetOf(message);
        long long count = std::max(0, GetWireInt(message, 24));
        // The count in the message is not enough on its own: no more is written than arrived
        // behind the two headers. A count of 8192 with 500 bytes present writes 500, so nothing
        // beyond the message is read.
        long long arrived = std::max(0, bytes - 32 - PIPE_DATA_HEADER);
        long long n = std::min(count, arrived);
        if (s.file && n > 0 && offset >= 0 && fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) == 0)
            fwrite(message + 32 + PIPE_DATA_HEADER, 1, static_cast<size_t>(n), s.file);
        answerAck(slot);
        break;
    }
    case RC_PIPE_FILE_DELETE: {
        CString path = confine(s.fileName);
        if (!path.IsEmpty())
            DeleteFile(path);
        answerAck(slot);
        break;
    }
    default:
        break;
    }
}

// Runs on the worker of the client's slot, so several clients can be in here at once. Malformed
// messages, unknown commands and messages too short for their arguments are dropped without an
// answer.
void CAudioPipe_server::dispatchClient(int slot, const unsigned char* message, int bytes) {
    if (m_nStop || m_nExit || !message || bytes < PIPE_MESSAGE_HEADER ||
        !CPipeMessage::isValidPacket(message, bytes))
        return;
    ClientState* s = clientState(slot);
    if (!s)
        return;
    const int command = GetWireInt(message, 8);
    switch (command) {
    case RC_PIPE_SET_FORMAT:
        if (bytes >= PIPE_MESSAGE_HEADER + CPipeStreamFormat::kBytes &&
            setFormatSteps(CPipeStreamFormat::read(message + PIPE_MESSAGE_HEADER), slot))
            answerAck(slot);
        break;
    case RC_PIPE_REQUEST_STREAM:
        if (bytes >= 20)
            streamSteps(GetWireInt(message, 16), slot);
        break;
    case RC_LAN_GET_VERSION: {
        auto rx = std::make_unique<CPipeRxBuffer>();
        rx->putDouble(0.1);
        answer(slot, rx->m_block, rx->m_nLength);
        break;
    }
    case RC_PIPE_GET_OS_VERSION: {
        auto rx = std::make_unique<CPipeRxBuffer>();
        // Seven words, as many as the client's m_osVersion holds.
        int32_t* v = rx->prepareInt(7);
        const int32_t words[7] = {1, GetWindowsMajorVersion(), GetWindowsMinorVersion(), 1, m_nServerKind, 1,
                                  0};
        std::copy(words, words + 7, v);
        answer(slot, rx->m_block, rx->m_nLength);
        break;
    }
    case RC_PIPE_DETECT_DEVICE:
        // The range count, the range file and the mixer's device name are taken from this result,
        // which all clients share, so detection has to come before those requests.
        m_detection.detect();
        answerAck(slot);
        break;
    case RC_PIPE_GET_RANGE_COUNT: {
        auto rx = std::make_unique<CPipeRxBuffer>();
        rx->putInt(m_detection.m_rangeSettings.m_nRanges);
        answer(slot, rx->m_block, rx->m_nLength);
        break;
    }
    case RC_PIPE_WRITE_RANGE_FILE: {
        CString folder = exchangeFolder();
        if (!folder.IsEmpty()) {
            // The slot number keeps clients from overwriting each other's file; slot 3 gets
            // SPL_RANGE_con3.tmp. The path also becomes the client's current file name, so it can
            // open the file next without naming it.
            s->fileName.Format("%s/SPL_RANGE_con%i.tmp", folder.GetString(), slot);
            DeleteFile(s->fileName);
            if (m_writeRanges)
                m_writeRanges(s->fileName);
            else
                m_detection.m_rangeSettings.writeServerIni(s->fileName, CString());
        }
        answerAck(slot);
        break;
    }
    case RC_PIPE_SET_TEXT:
        s->text = CPipeMessage::getText(message, bytes);
        answerAck(slot);
        break;
    case RC_PIPE_SET_FILENAME:
        // A name arrives in two messages: the text is stored first and becomes the file name only
        // here, so the order of the two matters.
        s->fileName = s->text;
        answerAck(slot);
        break;
    case RC_PIPE_FILE_OPEN_READ:
    case RC_PIPE_FILE_OPEN_WRITE:
    case RC_PIPE_FILE_CLOSE:
    case RC_PIPE_FILE_READ:
    case RC_PIPE_FILE_WRITE:
    case RC_PIPE_FILE_DELETE:
        fileCommand(command, slot, *s, message, bytes);
        break;
    case RC_PIPE_SET_MIXER:
        if (bytes >= PIPE_MESSAGE_HEADER + CMixerSettings::kBytes) {
            mixerSteps(CMixerSettings::read(message + PIPE_MESSAGE_HEADER));
            answerAck(slot);
        }
        break;
    case RC_LAN_EXIT:
        // The acknowledgement goes out before m_onExit runs. Once m_nExit is set, later messages
        // from all clients are dropped.
        answerAck(slot);
        m_nExit = 1;
        if (m_onExit)
            m_onExit();
        break;
    default:
        break;
    }
}

// The single peer can only set a format and request samples; other commands get no answer. Slot -1
// selects the shared format, queue and stream buffer.
void CAudioPipe_server::dispatchSingle(const unsigned char* message, int bytes) {
    if (m_nStop || m_nExit || !message || bytes < PIPE_MESSAGE_HEADER ||
        !CPipeMessage::isValidPacket(message, bytes))
        return;
    const int command = GetWireInt(message, 8);
    if (command == RC_PIPE_SET_FORMAT) {
        if (bytes >= PIPE_MESSAGE_HEADER + CPipeStreamFormat::kBytes &&
            setFormatSteps(CPipeStreamFormat::read(message + PIPE_MESSAGE_HEADER), -1))
            answerAck(-1);
    } else if (command == RC_PIPE_REQUEST_STREAM && bytes >= 20) {
        streamSteps(GetWireInt(message, 16), -1);
    }
}

DWORD ThreadFuncAudioPipe_server(LPVOID param) {
    auto* server = static_cast<CAudioPipe_server*>(param);
    WaitForSingleObject(server->m_hStartEvent, INFINITE);
    while (!server->m_nStop) {
        CBlockPipes* t = server->m_pTransport.get();
        if (!t)
            break;
        // With slots this thread only accepts connections, and messages are read by the slot
        // workers. Otherwise it is the only reader and handles one message per round.
        if (t->m_nMaxClients > 1) {
            // A failed accept waits longer, so that a lasting error does not keep the thread busy.
            if (t->acceptClient() < 0 && !server->m_nStop)
                Sleep(50);
        } else {
            int n = server->receiveMessage(server->m_singleArea.data(), CAudioPipe_server::kMessageArea,
                                           t->m_nPollInterval);
            if (n > 0)
                server->dispatchSingle(server->m_singleArea.data(), n);
        }
        Sleep(5);
    }
    server->m_nStop = 0;
    return 0;
}

DWORD AudioPipeSlotWorker(LPVOID param) {
    auto* slot = static_cast<CTcpClientSlot*>(param);
    auto* server = static_cast<CAudioPipe_server*>(slot->m_pOwner);
    auto* transport = dynamic_cast<CBlockPipes_TCP*>(server->m_pTransport.get());
    const int index = slot->m_nIndex;
    CAudioPipe_server::ClientState* s = server->clientState(index);
    if (!transport || !s) {
        slot->m_nStop = 0;
        return 0;
    }
    // Gives the waits in takeBlock and streamSteps a view of the slot's stop flag, so a disconnect
    // can end them early.
    s->stop = &slot->m_nStop;
    auto receive = [transport, index](void* buffer, int size) {
        return transport->receiveFromClient(index, buffer, size, 0);
    };
    while (!server->m_nStop && !slot->m_nStop && slot->m_nState > 0) {
        if (transport->m_bDisconnect) {
            Sleep(5);
            continue;
        }
        // A positive result is the length of a whole message in s->message, and 0 means that none
        // is complete yet; what belongs to later messages waits in the slot's byte queue.
        int n = CAudioPipe::Reassemble(receive, slot->m_byteQueue, slot->m_pChunkBuffer.get(),
                                       CTcpClientSlot::kBufferBytes, s->message.data(),
                                       CAudioPipe_server::kMessageArea, CTcpClientSlot::kBufferBytes);
        if (n < 0) {
            // A length word no pipe message has: the byte stream cannot be followed any more.
            transport->disconnectClient(index);
            break;
        }
        if (n > 0)
            server->dispatchClient(index, s->message.data(), n);
        Sleep(5);
    }
    // The state goes with the connection: an open file is closed and the queue drops out of the
    // distribution in streamSteps, so the slot's next client starts without a format or file name.
    server->releaseClientState(index);
    slot->m_nStop = 0;
    return 0;
}

// Counts the shared queue of the single-client path only; the queues of the slots are not
// included.
int CAudioPipe_server::queuedFrames() {
    std::lock_guard<std::recursive_mutex> guard(m_clientLock);
    return m_frameQueue.GetCount();
}

void CAudioPipe_server::emptyFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(m_clientLock);
    // Read position and stored count have to change together, or the count would no longer match
    // the positions. Memory, capacity and channel layout stay as they are.
    m_frameQueue.m_nReadPos = m_frameQueue.m_nWritePos;
    m_frameQueue.m_nStored = 0;
}
