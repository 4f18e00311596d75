#pragma once
// CEngineMultithreadAnalyser: the logging subsystem's runner of all channel analysers on worker threads.
class CEngineChannelAnalyser;

class CEngineMultithreadAnalyser {
public:
    virtual ~CEngineMultithreadAnalyser() = default;
    // Allocates the channel buffers and starts one thread per channel; 0, or -1 when it could not (the
    // engine then analyses its channels itself and never feeds the runner).
    virtual int open(int channels, double sampleRate, CEngineChannelAnalyser** analysers, int param1,
                     int param2) = 0;
    // Ends every channel thread and waits for it; 0.
    virtual int close() = 0;
    // Runs every channel's analyser on its own thread; returns when all are done.
    virtual void processMultiThread(float** channels, int frames) = 0;
};
