#include "platform/audio/audio_devices.h"

#include <alsa/asoundlib.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/audio/alsa_pcm_endpoint.h"
#include "platform/audio/loopback_bus.h"
#include "platform/audio/test_audio_room.h"

namespace {

std::mutex g_lock;
bool g_built = false;
std::vector<QvxAudioDevice> g_capture, g_playback;
std::vector<QvxAudioDevice> g_testDevices;

std::string CapName(const std::string& name) {
    return name.substr(0, 31);
}

std::string ReadFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The device path of a card: for a USB card "USB\VID_xxxx&PID_xxxx\serial" from the USB device above
// it in sysfs, else the card's sysfs path (which carries no ids).
std::string CardInterfacePath(int card) {
    std::error_code ec;
    std::filesystem::path dev =
        std::filesystem::canonical("/sys/class/sound/card" + std::to_string(card) + "/device", ec);
    if (ec)
        return std::string();
    for (std::filesystem::path p = dev; p.has_relative_path(); p = p.parent_path()) {
        std::string vid = ReadFirstLine(p / "idVendor"), pid = ReadFirstLine(p / "idProduct");
        if (vid.empty() || pid.empty())
            continue;
        std::string serial = ReadFirstLine(p / "serial");
        if (serial.empty())
            serial = p.filename().string();
        for (auto& c : vid)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        for (auto& c : pid)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return "USB\\VID_" + vid + "&PID_" + pid + "\\" + serial;
    }
    return dev.string();
}

void AddHardware(std::vector<QvxAudioDevice>& capture, std::vector<QvxAudioDevice>& playback) {
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), 0) < 0)
            continue;
        snd_ctl_card_info_t* info;
        snd_ctl_card_info_alloca(&info);
        std::string cardName = snd_ctl_card_info(ctl, info) >= 0 ? snd_ctl_card_info_get_name(info) : "";
        std::string cardId = snd_ctl_card_info(ctl, info) >= 0 ? snd_ctl_card_info_get_id(info) : "";
        std::string path = CardInterfacePath(card);
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl, &device) >= 0 && device >= 0) {
            for (int direction = 0; direction < 2; ++direction) {
                snd_pcm_info_t* pcm;
                snd_pcm_info_alloca(&pcm);
                snd_pcm_info_set_device(pcm, static_cast<unsigned>(device));
                snd_pcm_info_set_subdevice(pcm, 0);
                snd_pcm_info_set_stream(pcm, direction ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK);
                if (snd_ctl_pcm_info(ctl, pcm) < 0)
                    continue;
                QvxAudioDevice d;
                d.name = CapName(device == 0 ? cardName : cardName + " (" + std::to_string(device) + ")");
                d.module = "plughw:CARD=" + cardId + ",DEV=" + std::to_string(device);
                d.interfacePath = path;
                (direction ? capture : playback).push_back(d);
            }
        }
        snd_ctl_close(ctl);
    }
}

bool PcmDefined(const char* name) {
    snd_config_t* node = nullptr;
    return snd_config_update() >= 0 && snd_config &&
           snd_config_search(snd_config, (std::string("pcm.") + name).c_str(), &node) >= 0;
}

void Build() {
    QvxAlsaPcmEndpoint::QuietLibraryErrors();
    std::vector<QvxAudioDevice> capture, playback;
    for (const char* name : {"default", "pulse"}) {
        if (!PcmDefined(name))
            continue;
        QvxAudioDevice d;
        d.name = name;
        d.module = name;
        capture.push_back(d);
        playback.push_back(d);
    }
    AddHardware(capture, playback);
    QvxAudioDevice loop;
    loop.name = loop.module = "Loopback";
    loop.loopback = true;
    capture.push_back(loop);
    playback.push_back(loop);
    for (const auto& d : g_testDevices) {
        capture.push_back(d);
        playback.push_back(d);
    }
    g_capture.swap(capture);
    g_playback.swap(playback);
    g_built = true;
}

} // namespace

std::vector<QvxAudioDevice> QvxAudioDevices(bool capture, bool refresh) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_built || refresh)
        Build();
    return capture ? g_capture : g_playback;
}

bool QvxAudioDeviceAt(bool capture, unsigned index, QvxAudioDevice* device) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_built)
        Build();
    const auto& list = capture ? g_capture : g_playback;
    if (index >= list.size())
        return false;
    if (device)
        *device = list[index];
    return true;
}

void QvxAddTestAudioDevice(const std::string& name, const std::string& interfacePath) {
    std::lock_guard<std::mutex> guard(g_lock);
    QvxAudioDevice d;
    d.name = CapName(name);
    d.module = name;
    d.interfacePath = interfacePath;
    d.loopback = true;
    g_testDevices.push_back(d);
    Build();
}

void QvxFailTestAudioDevice(const std::string& name) {
    QvxLoopbackBus::ForDevice(name)->setFailed(true);
}

void QvxSetTestAudioDeviceFilter(const std::string& name,
                                 std::function<void(float* samples, long frames, int channels)> filter) {
    QvxLoopbackBus::ForDevice(name)->setFilter(std::move(filter));
}

void QvxRemoveTestAudioDevices() {
    std::lock_guard<std::mutex> guard(g_lock);
    for (const auto& d : g_testDevices) {
        QvxLoopbackBus::ForDevice(d.module)->setFailed(false);
        QvxLoopbackBus::ForDevice(d.module)->setFilter({});
    }
    g_testDevices.clear();
    QvxClearTestAudioRooms();
    Build();
}
