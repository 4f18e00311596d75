#pragma once
// A channel analyser with no logger, bands or meters, for tests that only need what it does to the
// samples it is handed.
#include "engine/engine_channel_analyser.h"

class CBareChannelAnalyser : public CEngineChannelAnalyser {
public:
    int getNumberOfBands() override { return 0; }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int) override { return 0.0; }
    int hasBandMeter(int) override { return 0; }
    float getBandMeterValue(int, int) override { return 0.0f; }
    void init(int) override {}
    void resetBands() override {}
};
