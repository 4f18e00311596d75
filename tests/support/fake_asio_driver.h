#pragma once
// An ASIO driver of a test's own (install it with QvxSetAsioTestDrivers): every call succeeds and does
// nothing; a test overrides what it looks at. init answers as `initialises` says, getChannels gives no
// inputs and `outputs` outputs.
#include "platform/devices/asio_driver.h"

class FakeAsioDriver : public QvxAsioDriver {
public:
    explicit FakeAsioDriver(bool initialises = true, long outputs = 0) : m_init(initialises), m_outputs(outputs) {}
    std::string name() const override { return "Test driver"; }
    bool init(ASIODriverInfo*) override { return m_init; }
    void exit() override {}
    ASIOError start() override { return ASE_OK; }
    ASIOError stop() override { return ASE_OK; }
    ASIOError getChannels(long* inputs, long* outputs) override {
        if (inputs)
            *inputs = 0;
        if (outputs)
            *outputs = m_outputs;
        return ASE_OK;
    }
    ASIOError getLatencies(long*, long*) override { return ASE_OK; }
    ASIOError getBufferSize(long*, long*, long*, long*) override { return ASE_OK; }
    ASIOError canSampleRate(ASIOSampleRate) override { return ASE_OK; }
    ASIOError getSampleRate(ASIOSampleRate*) override { return ASE_OK; }
    ASIOError setSampleRate(ASIOSampleRate) override { return ASE_OK; }
    ASIOError getChannelInfo(ASIOChannelInfo*) override { return ASE_OK; }
    ASIOError createBuffers(ASIOBufferInfo*, long, long, ASIOCallbacks*) override { return ASE_OK; }
    ASIOError disposeBuffers() override { return ASE_OK; }
    ASIOError controlPanel() override { return ASE_OK; }
    ASIOError outputReady() override { return ASE_OK; }
    ASIOError getSamplePosition(int64_t*, int64_t*) override { return ASE_OK; }

private:
    bool m_init;
    long m_outputs;
};
