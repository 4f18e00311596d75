#pragma once
// Neighbours of the engine as the tests install them: they record what the engine hands them.
#include <string>
#include <vector>

#include "engine/engine_capture_client.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_generator_matrix.h"
#include "engine/engine_generator_window.h"

class FakeChannelAnalyser : public CEngineChannelAnalyser {
public:
    int getNumberOfBands() override { return loggedBands; }
    int isLoggerRunning() override { return loggerRunning; }
    double getLoggerBandCenter(int band) override {
        return band >= 0 && band < loggedBands ? 1000.0 + band : 0.0;
    }
    int hasBandMeter(int band) override { return band == meterBand; }
    float getBandMeterValue(int band, int quantity) override {
        return static_cast<float>(band * 100 + quantity);
    }
    void init(int option) override {
        ++inits;
        initOption = option;
    }
    void process(float*, int) override {}
    void resetBands() override { ++resets; }

    int loggedBands = 0;
    int loggerRunning = 0;
    int meterBand = -1;
    int inits = 0;
    int initOption = -1;
    int resets = 0;
};

class FakeGeneratorWindow : public CEngineGeneratorWindow {
public:
    void UpdateControls(int all) override { updates.push_back(all); }
    int HasWindow() override { return resource != 0; }
    void CreateDialogWindow(int id) override { resource = id; }
    void SetTitle(const CString& text) override { title = text.GetString(); }
    void Show() override { ++shown; }
    std::vector<int> updates;
    int resource = 0;
    std::string title;
    int shown = 0;
};

class FakeGeneratorMatrix : public CEngineGeneratorMatrix {
public:
    void Link(int slot, CSynth* synth, CEngineGeneratorWindow* window) override {
        links.push_back({slot, synth, window});
    }
    void SetSampleRate(double) override {}
    Channel* GetChannel(int channel) override {
        return channel >= 0 && channel < static_cast<int>(channels.size()) ? &channels[channel] : nullptr;
    }
    void FeedStatistics(int channel, const int32_t* samples, int count) override {
        fed.push_back({channel, std::vector<int32_t>(samples, samples + count)});
    }
    std::vector<Channel> channels;
    struct Fed {
        int channel;
        std::vector<int32_t> samples;
    };
    std::vector<Fed> fed;
    void Serialize(CArchive&) override {}

    struct LinkRecord {
        int slot;
        CSynth* synth;
        CEngineGeneratorWindow* window;
    };
    std::vector<LinkRecord> links;
};

// The capture-server link: records its configuration and the calls, opens as told.
class FakeCaptureClient : public CEngineCaptureClient {
public:
    void Configure(int sampleRate, int channels, int blockSize, DLL_input_block_callback) override {
        configuredRate = sampleRate;
        configuredChannels = channels;
        configuredBlock = blockSize;
    }
    int Open() override {
        calls += "open ";
        return openResult;
    }
    void Start() override { calls += "start "; }
    void Close() override { calls += "close "; }
    CString GetHost() override { return host; }
    CString DescribeLinkFailure() override { return failure; }

    CString host = "127.0.0.1";
    CString failure;
    int openResult = 0;
    int configuredRate = 0;
    int configuredChannels = 0;
    int configuredBlock = 0;
    std::string calls;
};
