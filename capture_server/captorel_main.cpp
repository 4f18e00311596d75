/*
 * Runs the capture server from command line to shutdown. The options select an endpoint, the
 * server opens its port and supplies the source, and the source then gets the endpoint, the
 * detected device limits and a FIFO before anything is started. The main thread afterwards only
 * reports and polls for the end. Failures after server.open() close the server before returning 1.
 */
#include "capture_server/captorel_main.h"

#include "capture_server/audio_stream_input_interface_wasapi.h"
#include "capture_server/captorel_console.h"
#include "capture_server/captorel_options.h"
#include "capture_server/endpoint_choice.h"
#include "capture_server/wasapi_capture.h"
#include "platform/system/clock.h"
#include "remote/audio_pipe_server.h"
#include "remote/block_pipes_tcp.h"

int CaptorelMain(const std::vector<std::string>& args, const std::atomic<bool>* endRequested) {
    CCaptorelConsole::print("Captorel capture server\n\n");
    CCaptorelOptions options;
    std::string message;
    if (!options.parse(args, &message)) {
        // Some parse messages end with a newline and some do not; this evens them out.
        if (message.empty() || message.back() != '\n')
            message += "\n";
        CCaptorelConsole::print("%s", message.c_str());
        return 1;
    }
    if (options.m_help) {
        CCaptorelConsole::print("%s", CCaptorelOptions::usage(args.empty() ? "captorel" : args[0]).c_str());
        return 0;
    }
    CCaptorelConsole::print("Using TCP port %i\n", options.m_port);
    // A device substring is not counted here, so it may be combined with one of these choices.
    if (options.roleChoices() > 1) {
        CCaptorelConsole::print("Can only specify one of -Console, -Communications or -Multimedia\n");
        return 1;
    }
    // A static setting, made before source->open() constructs the capture.
    CWASAPICapture::s_useMmcss = options.m_noMmcss == 0;
    CEndpointChoice choice;
    if (!chooseEndpoint(options.m_deviceSubstring, options.m_endpointId, options.m_console,
                        options.m_communications, options.m_multimedia, &choice))
        return 1;

    CAudioPipe_server server;
    server.m_nSourceMode = 2;
    server.m_nServerKind = 1;
    server.m_nTransportKind = 0;
    // The static_cast to CAudioStreamInputInterface_WASAPI below relies on the source being of the
    // type made here.
    server.m_makeSource = [](int) { return new CAudioStreamInputInterface_WASAPI; };
    int detected = server.m_detection.detect();
    server.m_nPort = options.m_port;
    if (!options.m_palvexPath.IsEmpty())
        server.m_strMixerProgramPath = options.m_palvexPath;
    server.open();
    // The cast also gives null for a missing transport or one of another type, so one test covers
    // these cases and a listening socket that was not obtained.
    auto* tcp = dynamic_cast<CBlockPipes_TCP*>(server.m_pTransport.get());
    if (!tcp || tcp->m_mainSocket == INVALID_SOCKET) {
        CCaptorelConsole::print("Unable to listen on TCP port %i\n", options.m_port);
        server.close();
        return 1;
    }
    auto* source = static_cast<CAudioStreamInputInterface_WASAPI*>(server.m_pSource.get());
    source->m_endpoint = choice.endpoint;
    source->m_bHasEndpoint = true;
    if (detected >= 0) {
        const CAudioDeviceInfo& info = server.m_detection.m_rangeSettings.m_deviceInfo;
        if (info.m_dPreferredSampleRate > 0)
            source->m_SampleRate = info.m_dPreferredSampleRate;
        source->m_dHighestSampleRate = info.m_dMaxSampleRate;
        // With a single supported rate, the lower limit equals the upper one and setSampleRate()
        // can only give that rate: if it is 48000, a request for 44100 becomes 48000.
        if (info.m_supportedSampleRates.GetSize() == 1)
            source->m_dLowestSampleRate = info.m_dMaxSampleRate;
        if (info.m_nChannels > 0) {
            source->m_Channels = info.m_nChannels;
            source->m_nHighestChannels = info.m_nChannels;
        }
    }
    {
        // The FIFO gets its size before the server and the capture start. A channel count of 0 is
        // raised to 1 for the allocation.
        std::lock_guard<std::mutex> guard(source->m_fifoLock);
        source->m_fifo.Allocate(server.m_nSlotQueueFrames, source->m_Channels > 0 ? source->m_Channels : 1);
    }
    server.start();
    // If the source has already been opened by now, open() returns 1 and leaves the running
    // capture alone.
    if (!source->open()) {
        server.close();
        return 1;
    }
    source->start();
    // Set one second back so that the first pass of the loop reports at once.
    DWORD last = GetTickCount() - 1000;
    while (!server.m_nExit && !(endRequested && *endRequested)) {
        DWORD now = GetTickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x2E8
        // gives 0x3E8, that is 1000 ms.
        if (now - last >= 1000) {
            last = now;
            if (source->isRunning()) {
                int frames;
                {
                    // The lock covers only the reading of the count, so slow console output does
                    // not hold up users of the FIFO.
                    std::lock_guard<std::mutex> guard(source->m_fifoLock);
                    frames = source->m_fifo.GetCount();
                }
                CCaptorelConsole::print("FIFO %i\n", frames);
            } else {
                CCaptorelConsole::print(".");
            }
        }
        Sleep(5);
    }
    CCaptorelConsole::print("\n");
    // The source belongs to the server, so it is stopped through this plain pointer before the
    // server closes.
    source->stop();
    server.close();
    return 0;
}
