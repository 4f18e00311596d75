/*
 * Loads one VST 2 effect from a shared library and runs blocks of planar audio through it. The
 * order is load, resume, process: load opens the effect but leaves m_ready at 0, and resume passes
 * on the sample rate and block size, sizes the buffers and sets m_ready. The m_processing flag and
 * the m_resuming, m_unloading and m_ready words keep process apart from resume and unload, which
 * change the buffers it uses. Audio goes through the plug-in's own buffers, so the caller's block
 * can be input and output at once.
 */
#include "audio/vst_plugin.h"

#include <algorithm>
#include <cstring>

#include "audio/vst_param_dlg.h"
#include "platform/system/clock.h"
#include "platform/system/dynamic_library.h"

// The plug-in calls this, possibly already from within its entry function, so it uses no slot
// state. Any request other than the version is answered with 0.
intptr_t VSTHostCallback(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

namespace {

// Larger than any text a plug-in is asked for; what does not fit its field is cut.
constexpr int kScratchText = 1024;

void ClearText(char* field, int length) {
    std::memset(field, 0, static_cast<size_t>(length));
}

} // namespace

CVSTPlugin::CVSTPlugin() = default;

CVSTPlugin::~CVSTPlugin() {
    unload();
}

intptr_t CVSTPlugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (!m_pEffect || !m_pEffect->dispatcher)
        return 0;
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

// The plug-in writes into the large scratch buffer, and only what fits is copied. With a field of
// 4 bytes, "Reverb" becomes "Rev" and the cleared last byte ends it. fieldLength must be at least
// 1.
void CVSTPlugin::dispatchText(int32_t opcode, int32_t index, char* field, int fieldLength) {
    char scratch[kScratchText] = {};
    dispatch(opcode, index, 0, scratch);
    scratch[kScratchText - 1] = '\0';
    ClearText(field, fieldLength);
    std::strncpy(field, scratch, static_cast<size_t>(fieldLength - 1));
}

// Callers first set a word that makes process turn back; otherwise a new call could start right
// after the wait ends. It must not run inside process on the same thread, where the flag would
// never clear.
void CVSTPlugin::waitForProcessing() {
    while (m_processing.load())
        Sleep(10);
}

// Returns 0 on success and also for an empty file name, -1 when the library does not open, -2 when
// it has no entry point and -3 when the entry returns no usable effect. The slot stays silent
// until resume is called.
int CVSTPlugin::load() {
    m_ready = 0;
    if (m_strFileName.IsEmpty())
        return 0;
    CString path;
    path.Format("%s%s", m_strFolderPrefix.GetString(), m_strFileName.GetString());
    m_strLoadedPath = "";
    // The old effect is closed before the new library opens, so a failed load leaves the slot
    // empty and does not bring the former plug-in back.
    if (m_pEffect || m_hLibrary)
        unload();
    m_hLibrary = LoadLibrary(path.GetString());
    if (!m_hLibrary)
        return -1;
    FARPROC entry = GetProcAddress(m_hLibrary, "VSTPluginMain");
    if (!entry)
        entry = GetProcAddress(m_hLibrary, "main");
    if (!entry) {
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
        return -2;
    }
    m_pEntry = reinterpret_cast<vst2::EntryFn>(entry);
    vst2::AEffect* effect = m_pEntry(&VSTHostCallback);
    // A record without the effect's mark or its dispatcher is no effect.
    if (!effect || effect->magic != vst2::kEffectMagic || !effect->dispatcher) {
        m_pEntry = nullptr;
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
        return -3;
    }
    // The member is set only after the checks, so a rejected record never reaches dispatch.
    // effOpen follows at once because the later requests expect an opened effect.
    m_pEffect = effect;
    dispatch(vst2::effOpen);
    // The window is created at the first successful load and kept; later loads only give it
    // another effect.
    if (!m_pParamDlg) {
        m_pParamDlg = std::make_unique<CVSTParamDlg>();
        m_pParamDlg->Create(CVSTParamDlg::IDD);
    }
    m_pParamDlg->setEffect(m_pEffect);
    m_strLoadedPath = path;
    return 0;
}

// The tables hold raw pointers into the vectors, so they must be filled again whenever the vectors
// are assigned. The counts must not be negative, as they are cast to size_t; resume checks them
// first.
void CVSTPlugin::allocateBuffers(int blockSize, int inputs, int outputs) {
    const size_t frames = static_cast<size_t>(std::max(blockSize, 0));
    m_inputBuffers.assign(static_cast<size_t>(inputs), std::vector<float>(frames, 0.0f));
    m_outputBuffers.assign(static_cast<size_t>(outputs), std::vector<float>(frames, 0.0f));
    m_inputTable.resize(m_inputBuffers.size());
    m_outputTable.resize(m_outputBuffers.size());
    for (size_t c = 0; c < m_inputBuffers.size(); ++c)
        m_inputTable[c] = m_inputBuffers[c].data();
    for (size_t c = 0; c < m_outputBuffers.size(); ++c)
        m_outputTable[c] = m_outputBuffers[c].data();
    m_allocatedBlockSize = static_cast<int>(frames);
    m_allocatedInputs = inputs;
    m_allocatedOutputs = outputs;
}

void CVSTPlugin::freeBuffers() {
    m_inputBuffers.clear();
    m_outputBuffers.clear();
    m_inputTable.clear();
    m_outputTable.clear();
    // Zero sizes make the next comparison in resume or process allocate again.
    m_allocatedBlockSize = m_allocatedInputs = m_allocatedOutputs = 0;
}

// Needs a loaded effect. Only the effect, vendor and product texts are kept; the program,
// parameter and capability answers go to scratch and are dropped. Both loops stop at
// kMaxNamedItems, whatever counts the effect reports.
void CVSTPlugin::gatherProperties() {
    dispatchText(vst2::effGetEffectName, 0, m_effectName, kNameLength);
    dispatchText(vst2::effGetVendorString, 0, m_vendorString, kNameLength);
    dispatchText(vst2::effGetProductString, 0, m_productString, kNameLength);
    char scratch[kScratchText];
    const int programs = std::min(std::max(m_pEffect->numPrograms, 0), kMaxNamedItems);
    for (int i = 0; i < programs; ++i) {
        std::memset(scratch, 0, sizeof(scratch));
        if (dispatch(vst2::effGetProgramNameIndexed, i, 0, scratch) == 0) {
            // Such a plug-in is left on its last program.
            dispatch(vst2::effSetProgram, 0, i);
            std::memset(scratch, 0, sizeof(scratch));
            dispatch(vst2::effGetProgramName, 0, 0, scratch);
        }
    }
    const int params = std::min(std::max(m_pEffect->numParams, 0), kMaxNamedItems);
    for (int i = 0; i < params; ++i) {
        for (int32_t opcode : {vst2::effGetParamName, vst2::effGetParamLabel, vst2::effGetParamDisplay}) {
            std::memset(scratch, 0, sizeof(scratch));
            dispatch(opcode, i, 0, scratch);
        }
        if (m_pEffect->getParameter)
            m_pEffect->getParameter(m_pEffect, i);
    }
    for (const char* what : {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"}) {
        std::strncpy(scratch, what, sizeof(scratch) - 1);
        scratch[sizeof(scratch) - 1] = '\0';
        dispatch(vst2::effCanDo, 0, 0, scratch);
    }
}

void CVSTPlugin::resume() {
    resume(m_sampleRate, m_blockSize);
}

void CVSTPlugin::resume(double sampleRate, int blockSize) {
    // With no effect the values are only stored, and the overload without arguments can use them
    // after a load.
    if (!m_pEffect) {
        m_sampleRate = sampleRate;
        m_blockSize = blockSize;
        return;
    }
    // Both words are set before the wait, so a process call that starts later turns back while the
    // settings and buffers change.
    m_resuming = 1;
    m_ready = 0;
    waitForProcessing();
    m_sampleRate = sampleRate;
    m_blockSize = blockSize;
    dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_sampleRate));
    dispatch(vst2::effSetBlockSize, 0, m_blockSize);
    gatherProperties();
    m_numInputs = m_pEffect->numInputs;
    m_numOutputs = m_pEffect->numOutputs;
    // Counts beyond any channel set size no buffers: the slot switches off instead.
    if (m_numInputs < 0 || m_numInputs > kMaxChannels || m_numOutputs < 0 || m_numOutputs > kMaxChannels) {
        m_numInputs = m_numOutputs = 0;
        m_enabled = 0;
        m_resuming = 0;
        return;
    }
    // Buffers are replaced only when one of their sizes is too small: after 512 frames, a block
    // size of 256 keeps them and 1024 replaces them.
    if (m_allocatedBlockSize < m_blockSize || m_allocatedInputs < m_numInputs ||
        m_allocatedOutputs < m_numOutputs) {
        freeBuffers();
        allocateBuffers(m_blockSize, m_numInputs, m_numOutputs);
    }
    dispatch(vst2::effMainsChanged, 0, 1);
    // process tests both words, so clearing this one first does not let it in before m_ready is
    // set.
    m_resuming = 0;
    m_ready = 1;
}

// Returns 1 when audio went through the effect, else 0 with the output untouched. A ready slot
// that cannot run, for want of a channel count, a sample rate or processReplacing, switches itself
// off. Each way out clears m_processing, or waitForProcessing would wait forever.
int CVSTPlugin::process(float* input, float* output, int stride, int frames) {
    // Marked busy before the state is read: resume and unload set their word first and then wait for
    // this one, so either they see it or this call sees theirs.
    m_processing = 1;
    if (m_unloading || m_resuming || !m_ready || !m_enabled) {
        m_processing = 0;
        return 0;
    }
    int result = 0;
    if (m_pEffect && m_sampleRate > 0.0 && m_nChannels > 0 && m_pEffect->processReplacing) {
        if (input && output && frames > 0) {
            // Without a known block size the buffers take the size of this call.
            const int wanted = m_blockSize > 0 ? m_blockSize : frames;
            if (m_allocatedBlockSize < wanted || m_allocatedInputs < m_numInputs ||
                m_allocatedOutputs < m_numOutputs) {
                freeBuffers();
                allocateBuffers(wanted, m_numInputs, m_numOutputs);
            }
            // With 2 caller channels and an effect of 1 input and 2 outputs, ins is 1 and outs is
            // 2. Caller channels beyond outs keep what the output block already held.
            const int ins = std::min(m_nChannels, m_numInputs);
            const int outs = std::min(m_nChannels, m_numOutputs);
            // The wider type keeps stride times channel from overflowing int.
            const long long step = stride;
            for (int done = 0; done < frames;) {
                // Longer calls are cut into pieces: 1000 frames with buffers of 512 run as 512 and
                // then 488.
                const int n = std::min(frames - done, m_allocatedBlockSize);
                for (int c = 0; c < m_numInputs; ++c) {
                    float* b = m_inputBuffers[static_cast<size_t>(c)].data();
                    if (c < ins)
                        std::copy(input + step * c + done, input + step * c + done + n, b);
                    else
                        std::fill(b, b + n, 0.0f); // inputs the caller has no channel for are silent
                }
                // All inputs of the piece are copied before any output is written back, which
                // in-place use depends on. The tables cover all of the effect's channels, also
                // those the caller does not have.
                m_pEffect->processReplacing(m_pEffect, m_inputTable.data(), m_outputTable.data(), n);
                for (int c = 0; c < outs; ++c) {
                    const float* b = m_outputBuffers[static_cast<size_t>(c)].data();
                    std::copy(b, b + n, output + step * c + done);
                }
                done += n;
            }
            result = 1;
        }
    } else {
        m_enabled = 0;
    }
    m_processing = 0;
    return result;
}

// Works with nothing loaded too, so the host's destructor and this class's own can both call it.
// m_ready stays 0 at the end, and only a later resume lets process run again.
void CVSTPlugin::unload() {
    m_strLoadedPath = "";
    m_unloading = 1;
    m_ready = 0;
    waitForProcessing();
    if (m_pEffect) {
        freeBuffers();
        // The effect is switched off and closed while its library is still loaded, because the
        // dispatcher's code lives there; FreeLibrary comes after these calls.
        dispatch(vst2::effMainsChanged, 0, 0);
        dispatch(vst2::effClose);
        if (m_pParamDlg) {
            // Detaches the window from the closed effect, so its handlers find null and do nothing
            // with it.
            m_pParamDlg->setEffect(nullptr);
            if (m_pParamDlg->GetSafeHwnd())
                m_pParamDlg->ShowWindow(SW_HIDE);
        }
        m_hEditor = nullptr;
        m_editorShown = 0;
    }
    m_pEffect = nullptr;
    m_pEntry = nullptr;
    if (m_hLibrary)
        FreeLibrary(m_hLibrary);
    m_hLibrary = nullptr;
    m_numInputs = m_numOutputs = 0;
    freeBuffers();
    ClearText(m_effectName, kNameLength);
    ClearText(m_vendorString, kNameLength);
    ClearText(m_productString, kNameLength);
    m_unloading = 0;
    m_resuming = 0;
}

// Returns -1 without an effect. Setting the effect again puts the window back on parameter 0 at
// each opening.
int CVSTPlugin::showEditor() {
    if (!m_pEffect)
        return -1;
    if (m_pParamDlg) {
        m_pParamDlg->setEffect(m_pEffect);
        m_pParamDlg->refresh();
        if (m_pParamDlg->GetSafeHwnd())
            m_pParamDlg->ShowWindow(SW_SHOW);
    }
    return 0;
}
