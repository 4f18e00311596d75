#pragma once
// The input controls of a loopback device: its loop's capture volume (0 ... 65535, one value for all
// channels), capture switch and gain switch.
#include <memory>

#include "platform/audio/loopback_bus.h"
#include "platform/audio/mixer_backend.h"

class QvxLoopbackMixerBackend : public QvxMixerBackend {
public:
    explicit QvxLoopbackMixerBackend(std::shared_ptr<QvxLoopbackBus> bus) : m_bus(std::move(bus)) {}

    bool has(Kind kind) const override;
    void range(Kind kind, long* minimum, long* maximum) const override;
    int channels(Kind) const override { return 1; }
    bool get(Kind kind, int channel, long* value) override;
    bool set(Kind kind, int channel, long value) override;

private:
    std::shared_ptr<QvxLoopbackBus> m_bus;
};
