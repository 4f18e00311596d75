#include "platform/audio/test_audio_room.h"

#include <map>
#include <mutex>

#include "platform/audio/audio_devices.h"

namespace {

std::mutex g_roomLock;
std::map<std::string, std::shared_ptr<const QvxTestAudioRoom>> g_rooms;

} // namespace

void QvxAddTestAudioRoom(const std::string& name, const QvxTestAudioRoom& room,
                         const std::string& interfacePath) {
    {
        std::lock_guard<std::mutex> guard(g_roomLock);
        g_rooms[name] = std::make_shared<const QvxTestAudioRoom>(room);
    }
    QvxAddTestAudioDevice(name, interfacePath);
}

std::shared_ptr<const QvxTestAudioRoom> QvxTestAudioRoomOf(const std::string& name) {
    std::lock_guard<std::mutex> guard(g_roomLock);
    auto it = g_rooms.find(name);
    return it == g_rooms.end() ? nullptr : it->second;
}

void QvxClearTestAudioRooms() {
    std::lock_guard<std::mutex> guard(g_roomLock);
    g_rooms.clear();
}
