#pragma once
// CVSTPlugin: one slot of the effect host: a VST 2 plug-in library, the effect it created and the
// planar float buffers it processes. load creates the effect, resume prepares it for a sample rate and
// block size, process runs it over a block in place, unload closes it and frees the library.
//
// process runs on the caller's audio thread while load, resume and unload run on the user-interface
// thread: the four state words are atomic, and resume and unload wait until a running process is done.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/devices/vst2_effect.h"

class CVSTParamDlg;

// Answers audioMasterVersion with 2400 and every other request with 0.
intptr_t VSTHostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         float opt);

class CVSTPlugin {
public:
    // An effect that reports more inputs or outputs than this (or fewer than 0) is switched off.
    static constexpr int kMaxChannels = 64;
    // Programs and parameters asked for their names at most.
    static constexpr int kMaxNamedItems = 4096;
    static constexpr int kNameLength = 256;

    CVSTPlugin();
    ~CVSTPlugin();
    CVSTPlugin(const CVSTPlugin&) = delete;
    CVSTPlugin& operator=(const CVSTPlugin&) = delete;

    // 0 loaded (or no file name), -1 the library cannot be loaded, -2 it exports neither
    // "VSTPluginMain" nor "main", -3 its entry point gives no effect.
    int load();
    void resume();
    // Takes the sample rate and block size once a running process is done (process reads both).
    void resume(double sampleRate, int blockSize);
    // Runs the effect over min(channels, inputs) channels of frames samples, stride apart, and writes
    // min(channels, outputs) back; blocks longer than the buffers go through in parts. 0 when it did
    // nothing, else 1.
    int process(float* input, float* output, int stride, int frames);
    void unload();
    // -1 without an effect. Shows the parameter window; a plug-in's own editor needs a native window,
    // which this build does not have, so none is opened.
    int showEditor();

    bool isLoaded() const { return m_pEffect != nullptr; }
    CVSTParamDlg* getParamDlg() const { return m_pParamDlg.get(); }

    double m_sampleRate = 0.0;
    int m_blockSize = 0;
    int m_allocatedBlockSize = 0;
    std::atomic<int> m_enabled{0};
    int m_nChannels = 0;
    int m_numInputs = 0;
    int m_numOutputs = 0;
    int m_allocatedInputs = 0;
    int m_allocatedOutputs = 0;
    std::atomic<int> m_unloading{0};
    std::atomic<int> m_resuming{0};
    std::atomic<int> m_ready{0};
    std::atomic<int> m_processing{0};
    int m_editorShown = 0;
    CString m_strFileName;
    CString m_strFolderPrefix;
    CString m_strLoadedPath;
    char m_effectName[kNameLength] = {};
    char m_vendorString[kNameLength] = {};
    char m_productString[kNameLength] = {};
    HWND m_hEditor = nullptr;
    HMODULE m_hLibrary = nullptr;
    vst2::EntryFn m_pEntry = nullptr;
    vst2::AEffect* m_pEffect = nullptr;

private:
    // Waits in steps of 10 ms until no process call runs.
    void waitForProcessing();
    void gatherProperties();
    // One zeroed array of blockSize floats per input and per output.
    void allocateBuffers(int blockSize, int inputs, int outputs);
    void freeBuffers();
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Asks for a text into a scratch buffer larger than any answer and cuts it to the field.
    void dispatchText(int32_t opcode, int32_t index, char* field, int fieldLength);

    std::unique_ptr<CVSTParamDlg> m_pParamDlg;
    std::vector<std::vector<float>> m_inputBuffers;
    std::vector<std::vector<float>> m_outputBuffers;
    std::vector<float*> m_inputTable;
    std::vector<float*> m_outputTable;
};
