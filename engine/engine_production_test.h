#pragma once
// CEngineProductionTest: the production test station, its turntable and external generator, whose
// records and evaluators the engine owns in the design and which the production subsystem provides.
class CEngineProductionTest {
public:
    virtual ~CEngineProductionTest() = default;
    // Runs the station's test sequencer on one analysis block.
    virtual void RunHarvelTest(float* block, int stride, int samples) = 0;
};
