#include "platform/devices/jack_asio_driver.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

const char* const kJackAsioDriverName = "JACK Audio Connection Kit";

namespace {

typedef uint32_t jack_nframes_t;
struct jack_client_t;
struct jack_port_t;
typedef int (*JackProcess)(jack_nframes_t frames, void* arg);

constexpr int kJackNoStartServer = 0x01;
constexpr unsigned long kJackPortIsInput = 0x1, kJackPortIsOutput = 0x2, kJackPortIsPhysical = 0x4;
constexpr const char* kJackAudioType = "32 bit float mono audio";

// The entry points of libjack that the driver uses.
struct Jack {
    jack_client_t* (*client_open)(const char*, int, int*, ...) = nullptr;
    int (*client_close)(jack_client_t*) = nullptr;
    jack_nframes_t (*get_sample_rate)(jack_client_t*) = nullptr;
    jack_nframes_t (*get_buffer_size)(jack_client_t*) = nullptr;
    int (*set_process_callback)(jack_client_t*, JackProcess, void*) = nullptr;
    jack_port_t* (*port_register)(jack_client_t*, const char*, const char*, unsigned long, unsigned long) = nullptr;
    int (*port_unregister)(jack_client_t*, jack_port_t*) = nullptr;
    void* (*port_get_buffer)(jack_port_t*, jack_nframes_t) = nullptr;
    const char* (*port_name)(const jack_port_t*) = nullptr;
    int (*activate)(jack_client_t*) = nullptr;
    int (*deactivate)(jack_client_t*) = nullptr;
    const char** (*get_ports)(jack_client_t*, const char*, const char*, unsigned long) = nullptr;
    int (*connect)(jack_client_t*, const char*, const char*) = nullptr;
    void (*free)(void*) = nullptr;
    void (*set_error_function)(void (*)(const char*)) = nullptr;
    void (*set_info_function)(void (*)(const char*)) = nullptr;
    bool ok = false;
};

void Quiet(const char*) {}

template <typename F> bool Bind(void* lib, const char* name, F* f) {
    void* symbol = dlsym(lib, name);
    // An object pointer from dlsym becomes a function pointer by its bytes, as POSIX allows.
    static_assert(sizeof(F) == sizeof(symbol), "function and object pointers differ in size");
    std::memcpy(f, &symbol, sizeof symbol);
    return symbol != nullptr;
}

const Jack& TheJack() {
    static Jack jack = [] {
        Jack j;
        // The system's JACK client library by its soname, as the linker would find it (not a plug-in:
        // a program linked with libjack loads the same file).
        void* lib = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return j;
        j.ok = Bind(lib, "jack_client_open", &j.client_open) && Bind(lib, "jack_client_close", &j.client_close) &&
               Bind(lib, "jack_get_sample_rate", &j.get_sample_rate) &&
               Bind(lib, "jack_get_buffer_size", &j.get_buffer_size) &&
               Bind(lib, "jack_set_process_callback", &j.set_process_callback) &&
               Bind(lib, "jack_port_register", &j.port_register) &&
               Bind(lib, "jack_port_unregister", &j.port_unregister) &&
               Bind(lib, "jack_port_get_buffer", &j.port_get_buffer) && Bind(lib, "jack_port_name", &j.port_name) &&
               Bind(lib, "jack_activate", &j.activate) && Bind(lib, "jack_deactivate", &j.deactivate) &&
               Bind(lib, "jack_get_ports", &j.get_ports) && Bind(lib, "jack_connect", &j.connect) &&
               Bind(lib, "jack_free", &j.free) && Bind(lib, "jack_set_error_function", &j.set_error_function) &&
               Bind(lib, "jack_set_info_function", &j.set_info_function);
        if (j.ok) {
            // A missing server is an answer here, not an error to print.
            j.set_error_function(Quiet);
            j.set_info_function(Quiet);
        }
        return j;
    }();
    return jack;
}

std::string ClientName() {
    const char* n = program_invocation_short_name;
    return n && *n ? std::string(n).substr(0, 32) : "qvx";
}

std::vector<std::string> PhysicalPorts(const Jack& j, jack_client_t* c, unsigned long direction) {
    std::vector<std::string> names;
    const char** ports = j.get_ports(c, nullptr, kJackAudioType, kJackPortIsPhysical | direction);
    if (!ports)
        return names;
    for (const char** p = ports; *p; ++p)
        names.push_back(*p);
    j.free(ports);
    return names;
}

class JackAsioDriver : public QvxAsioDriver {
public:
    ~JackAsioDriver() override { exit(); }
    std::string name() const override { return kJackAsioDriverName; }

    bool init(ASIODriverInfo* info) override {
        const Jack& j = TheJack();
        if (!j.ok)
            return false;
        if (m_client)
            return true;
        int status = 0;
        m_client = j.client_open(ClientName().c_str(), kJackNoStartServer, &status);
        if (!m_client) {
            if (info)
                std::strncpy(info->errorMessage, "no JACK server is running", sizeof info->errorMessage - 1);
            return false;
        }
        m_playback = PhysicalPorts(j, m_client, kJackPortIsInput);
        m_capture = PhysicalPorts(j, m_client, kJackPortIsOutput);
        m_rate = j.get_sample_rate(m_client);
        m_size = static_cast<long>(j.get_buffer_size(m_client));
        j.set_process_callback(m_client, &JackAsioDriver::process, this);
        if (info) {
            info->driverVersion = 1;
            std::strncpy(info->name, "JACK", sizeof info->name - 1);
        }
        return true;
    }

    void exit() override {
        if (!m_client)
            return;
        const Jack& j = TheJack();
        stop();
        disposeBuffers();
        j.client_close(m_client);
        m_client = nullptr;
    }

    ASIOError start() override {
        const Jack& j = TheJack();
        if (!m_client)
            return ASE_NotPresent;
        if (m_channels.empty())
            return ASE_InvalidMode;
        if (m_active)
            return ASE_OK;
        m_position = 0;
        m_half = 0;
        if (j.activate(m_client) != 0)
            return ASE_HWMalfunction;
        m_active = true;
        // Outputs to the physical playback ports in order, physical capture ports to the inputs.
        for (auto& c : m_channels) {
            if (c.input)
                j.connect(m_client, m_capture[c.number].c_str(), j.port_name(c.port));
            else
                j.connect(m_client, j.port_name(c.port), m_playback[c.number].c_str());
        }
        return ASE_OK;
    }

    ASIOError stop() override {
        if (!m_client)
            return ASE_NotPresent;
        if (m_active) {
            TheJack().deactivate(m_client);
            m_active = false;
        }
        return ASE_OK;
    }

    ASIOError getChannels(long* inputs, long* outputs) override {
        if (!m_client)
            return ASE_NotPresent;
        if (inputs)
            *inputs = static_cast<long>(m_capture.size());
        if (outputs)
            *outputs = static_cast<long>(m_playback.size());
        return ASE_OK;
    }

    ASIOError getLatencies(long* input, long* output) override {
        if (!m_client)
            return ASE_NotPresent;
        if (input)
            *input = m_size;
        if (output)
            *output = m_size;
        return ASE_OK;
    }

    ASIOError getBufferSize(long* minSize, long* maxSize, long* preferred, long* granularity) override {
        if (!m_client)
            return ASE_NotPresent;
        // JACK's period is the one size the server runs at.
        if (minSize)
            *minSize = m_size;
        if (maxSize)
            *maxSize = m_size;
        if (preferred)
            *preferred = m_size;
        if (granularity)
            *granularity = 0;
        return ASE_OK;
    }

    ASIOError canSampleRate(ASIOSampleRate rate) override {
        if (!m_client)
            return ASE_NotPresent;
        return rate == static_cast<double>(m_rate) ? ASE_OK : ASE_NoClock;
    }

    ASIOError getSampleRate(ASIOSampleRate* rate) override {
        if (!m_client)
            return ASE_NotPresent;
        if (!rate)
            return ASE_InvalidParameter;
        *rate = m_rate;
        return ASE_OK;
    }

    ASIOError setSampleRate(ASIOSampleRate rate) override { return canSampleRate(rate); }

    ASIOError getChannelInfo(ASIOChannelInfo* info) override {
        if (!m_client)
            return ASE_NotPresent;
        if (!info)
            return ASE_InvalidParameter;
        const auto& list = info->isInput ? m_capture : m_playback;
        if (info->channel < 0 || info->channel >= static_cast<long>(list.size()))
            return ASE_InvalidParameter;
        info->isActive = ASIOFalse;
        for (auto& c : m_channels)
            if (c.input == (info->isInput != 0) && c.number == info->channel)
                info->isActive = ASIOTrue;
        info->channelGroup = 0;
        info->type = ASIOSTInt32LSB;
        std::string shortName = list[info->channel];
        size_t colon = shortName.find(':');
        if (colon != std::string::npos)
            shortName = shortName.substr(colon + 1);
        std::memset(info->name, 0, sizeof info->name);
        std::strncpy(info->name, shortName.c_str(), sizeof info->name - 1);
        return ASE_OK;
    }

    ASIOError createBuffers(ASIOBufferInfo* infos, long count, long size, ASIOCallbacks* callbacks) override {
        const Jack& j = TheJack();
        if (!m_client)
            return ASE_NotPresent;
        if (!infos || count <= 0 || !callbacks || size != m_size)
            return ASE_InvalidParameter;
        if (m_active)
            return ASE_InvalidMode;
        disposeBuffers();
        for (long i = 0; i < count; ++i) {
            const bool input = infos[i].isInput != 0;
            const auto& list = input ? m_capture : m_playback;
            if (infos[i].channelNum < 0 || infos[i].channelNum >= static_cast<long>(list.size())) {
                disposeBuffers();
                return ASE_InvalidParameter;
            }
        }
        m_channels.resize(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) {
            Channel& c = m_channels[static_cast<size_t>(i)];
            c.input = infos[i].isInput != 0;
            c.number = infos[i].channelNum;
            c.buffer.assign(static_cast<size_t>(size) * 2, 0);
            std::string portName = (c.input ? "in_" : "out_") + std::to_string(c.number + 1);
            c.port = j.port_register(m_client, portName.c_str(), kJackAudioType,
                                     c.input ? kJackPortIsInput : kJackPortIsOutput, 0);
            if (!c.port) {
                disposeBuffers();
                return ASE_NoMemory;
            }
            infos[i].buffers[0] = c.buffer.data();
            infos[i].buffers[1] = c.buffer.data() + size;
        }
        m_callbacks = *callbacks;
        m_timeInfo = m_callbacks.asioMessage && m_callbacks.bufferSwitchTimeInfo &&
                     m_callbacks.asioMessage(kAsioSelectorSupported, kAsioSupportsTimeInfo, nullptr, nullptr) &&
                     m_callbacks.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr);
        m_ready = true;
        return ASE_OK;
    }

    ASIOError disposeBuffers() override {
        if (!m_client)
            return ASE_NotPresent;
        stop();
        m_ready = false;
        for (auto& c : m_channels)
            if (c.port)
                TheJack().port_unregister(m_client, c.port);
        m_channels.clear();
        return ASE_OK;
    }

    // JACK has no panel of a driver: its settings belong to the server.
    ASIOError controlPanel() override { return m_client ? ASE_OK : ASE_NotPresent; }
    ASIOError outputReady() override { return m_client ? ASE_OK : ASE_NotPresent; }

    ASIOError getSamplePosition(int64_t* position, int64_t* systemTime) override {
        if (!m_client)
            return ASE_NotPresent;
        if (position)
            *position = m_position;
        if (systemTime)
            *systemTime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
        return ASE_OK;
    }

private:
    struct Channel {
        bool input = false;
        long number = 0;
        jack_port_t* port = nullptr;
        std::vector<int32_t> buffer; // the two halves
    };

    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackAsioDriver*>(arg);
        self->run(frames);
        return 0;
    }

    void run(jack_nframes_t frames) {
        const Jack& j = TheJack();
        const long half = m_half;
        const bool fits = m_ready && static_cast<long>(frames) == m_size;
        for (auto& c : m_channels) {
            if (!c.input)
                continue;
            const float* in = static_cast<const float*>(j.port_get_buffer(c.port, frames));
            int32_t* to = c.buffer.data() + half * m_size;
            for (jack_nframes_t k = 0; fits && k < frames; ++k) {
                double v = in[k] * 2147483648.0;
                to[k] = v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v);
            }
        }
        if (fits) {
            if (m_timeInfo) {
                ASIOTime t{};
                t.timeInfo.samplePosition = m_position;
                t.timeInfo.sampleRate = m_rate;
                t.timeInfo.speed = 1.0;
                t.timeInfo.flags = kSamplePositionValid | kSampleRateValid | kSystemTimeValid;
                getSamplePosition(nullptr, &t.timeInfo.systemTime);
                m_callbacks.bufferSwitchTimeInfo(&t, half, ASIOTrue);
            } else if (m_callbacks.bufferSwitch) {
                m_callbacks.bufferSwitch(half, ASIOTrue);
            }
        }
        for (auto& c : m_channels) {
            if (c.input)
                continue;
            float* out = static_cast<float*>(j.port_get_buffer(c.port, frames));
            const int32_t* from = c.buffer.data() + half * m_size;
            for (jack_nframes_t k = 0; k < frames; ++k)
                out[k] = fits ? static_cast<float>(from[k] / 2147483648.0) : 0.0f;
        }
        m_position += frames;
        m_half = 1 - half;
    }

    jack_client_t* m_client = nullptr;
    std::vector<std::string> m_playback, m_capture;
    jack_nframes_t m_rate = 0;
    long m_size = 0;
    std::vector<Channel> m_channels;
    ASIOCallbacks m_callbacks{};
    bool m_timeInfo = false;
    std::atomic<bool> m_ready{false};
    bool m_active = false;
    std::atomic<int64_t> m_position{0};
    std::atomic<long> m_half{0};
};

} // namespace

bool QvxJackServerRunning() {
    const Jack& j = TheJack();
    if (!j.ok)
        return false;
    int status = 0;
    jack_client_t* c = j.client_open("qvx-probe", kJackNoStartServer, &status);
    if (!c)
        return false;
    j.client_close(c);
    return true;
}

std::unique_ptr<QvxAsioDriver> QvxMakeJackAsioDriver() {
    return std::make_unique<JackAsioDriver>();
}
