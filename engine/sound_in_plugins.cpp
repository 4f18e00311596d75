// CSoundIn: the input plug-in and ASIO links, the plug-ins' output side and the ASIO generator windows.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/engine_generator_matrix.h"
#include "engine/engine_generator_window.h"
#include "engine/sound_in.h"
#include "generator/synth.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

// The limits are tested before the cast because converting a double outside the range of int32_t
// is undefined. Inside it, 1.7 becomes 1 and -1.7 becomes -1.
int32_t Saturate(double v) {
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v); // truncation
}

} // namespace

// The sample rate is set before ApplySettings so that it is among the settings applied. FillOutput
// counts on 32-bit samples: it passes its block size as F * C * 4 bytes.
void CSoundIn::PrepareOutputGenerators() {
    for (CSynth* synth : m_pSynth) {
        if (!synth)
            continue;
        synth->m_settings.m_samplerate = static_cast<int>(m_nSampleRate);
        synth->ApplySettings();
        synth->m_b32bit = 1;
        synth->m_bExtraOutput = 1;
        synth->m_pOwner = this;
    }
}

int CSoundIn::LoadASIOInput() {
    PrepareOutputGenerators();
    m_ASIOInputDLL.setPointer(input_dll::kOutputCallback, reinterpret_cast<void*>(&OutputFillCallback));
    m_ASIOInputDLL.setPointer(input_dll::kOutputContext, this);
    if (m_ASIOInputDLL.loadASIO(m_strProgramFolder) != 0) {
        AfxMessageBox("Failed to load driver DLL\n", MB_OK | MB_ICONSTOP);
        return -1;
    }
    if (m_ASIOInputDLL.DLL_input_open) {
        m_ASIOInputDLL.DLL_input_open();
        if (m_ASIOInputDLL.DLL_input_close)
            m_ASIOInputDLL.DLL_input_close();
        m_ASIOInputDLL.DLL_input_open();
    }
    return 1;
}

// Without a loaded driver this does nothing and still returns 0, as do StopASIOInput and
// CloseASIOInput.
int CSoundIn::StartASIOInput() {
    if (m_ASIOInputDLL.isASIOLoaded())
        m_ASIOInputDLL.start();
    return 0;
}

int CSoundIn::StopASIOInput() {
    if (m_ASIOInputDLL.isASIOLoaded())
        m_ASIOInputDLL.stop();
    return 0;
}

int CSoundIn::CloseASIOInput() {
    if (m_ASIOInputDLL.isASIOLoaded())
        m_ASIOInputDLL.close();
    return 0;
}

// Stops and closes the engine first and does not open it again. The return value of the load is
// not used; the library handle decides whether the dialog is shown, and without it the result
// stays 0.
int CSoundIn::ConfigureASIOInput(void* parent) {
    Stop();
    Close();
    LoadASIOInput();
    int result = 0;
    if (m_ASIOInputDLL.m_hinstLib_DLL_input)
        result = m_ASIOInputDLL.configDLG(parent);
    m_ASIOInputDLL.close();
    return result;
}

void CSoundIn::ShowASIOGeneratorWindow(int n) {
    if (n < 0 || n > 10)
        return;
    // Window 0 stands for the whole set here; the wanted window is tested on its own afterwards,
    // as it can still be missing.
    if (m_pSigGenDlg[0] && !m_pSigGenDlg[0]->HasWindow())
        Open();
    CEngineGeneratorWindow* window = m_pSigGenDlg[n];
    if (!window || !window->HasWindow())
        return;
    CString title;
    if (n == 10)
        title = "Test signal";
    else
        title.Format("ASIO Generator #%i", n + 1);
    window->SetTitle(title);
    window->Show();
}

void CSoundIn::CreateGeneratorWindows() {
    const int resource = GetDefaultLanguageCode() == 1 ? 790 : 444;
    for (CEngineGeneratorWindow* window : m_pSigGenDlg)
        if (window && !window->HasWindow())
            window->CreateDialogWindow(resource);
}

// Mixes the generators' interleaved blocks into a buffer that holds one run of frames per channel
// after another. Bad arguments return 0 and leave the buffer untouched. Without a matrix the
// output is silence, but the sounding generators are still run.
int CSoundIn::FillOutput(int32_t* buffer, int frames) {
    const int N = m_nOutputChannels;
    if (N < 1 || !buffer || frames <= 0)
        return 0;
    const int C = m_pSynth[0] ? std::max(1, std::min(m_pSynth[0]->m_nChannels, 2)) : 2;
    std::fill(buffer, buffer + static_cast<long long>(frames) * N, 0);
    const double master =
        m_pGeneratorMatrix ? std::pow(10.0, m_pGeneratorMatrix->m_dMasterLevel_dB / 20.0) : 1.0;
    // Requests beyond the scratch area are served in pieces.
    const int piece = std::max(1, kOutputScratchSamples / C);
    // If kOutputScratchSamples were 4096 and C 2, 5000 frames would go as 2048, 2048 and 904. The
    // scratch area must hold kGenerators such pieces.
    for (int offset = 0; offset < frames; offset += piece) {
        const int F = std::min(piece, frames - offset);
        int32_t* scratch = m_pOutputScratch.get();
        std::fill(scratch, scratch + static_cast<long long>(kGenerators) * F * C, 0);
        for (int g = 0; g < kGenerators; ++g) {
            CSynth* synth = m_pSynth[g];
            if (synth && synth->IsSounding())
                synth->FillOutputBlock(scratch + static_cast<long long>(g) * F * C, F * C * 4);
        }
        if (!m_pGeneratorMatrix)
            continue;
        // With F = 100 and C = 2, generator 2, channel 1, frame 5 is at (200 + 5) * 2 + 1 = 411.
        // Mono generators give channel 0 for both.
        auto source = [&](int g, int channel, int k) {
            return scratch[(static_cast<long long>(g) * F + k) * C + std::min(channel, C - 1)];
        };
        for (int o = 0; o < N; ++o) {
            const CEngineGeneratorMatrix::Channel* ch = m_pGeneratorMatrix->GetChannel(o);
            if (!ch || !ch->active)
                continue;
            double G = std::pow(10.0, ch->scaleDb / 20.0) * ch->scale;
            if (ch->factorsOn)
                G *= ch->factors[0] * ch->factors[1];
            G *= master;
            int32_t* out = buffer + static_cast<long long>(o) * frames + offset;
            // The test signal is generator 10 copied as it is: neither the channel's gain nor the
            // master level acts on it.
            if (ch->testSignal) {
                for (int k = 0; k < F; ++k)
                    out[k] = source(10, 0, k);
            } else {
                const int lists[2] = {
                    std::min(std::max(ch->count1, 0), CEngineGeneratorMatrix::kMaxGenerators),
                    std::min(std::max(ch->count2, 0), CEngineGeneratorMatrix::kMaxGenerators)};
                // The first list takes channel 0 of its generators, the second channel 1.
                for (int list = 0; list < 2; ++list)
                    for (int i = 0; i < lists[list]; ++i) {
                        const int g = list == 0 ? ch->generators1[i] : ch->generators2[i];
                        if (g < 0 || g >= kGenerators)
                            continue;
                        // The sum is limited after each addition, so the order counts: 2000000000
                        // twice stops at 2147483647, and a following -1000000000 leaves
                        // 1147483647.
                        for (int k = 0; k < F; ++k)
                            out[k] = Saturate(out[k] + G * source(g, list, k));
                    }
            }
            m_pGeneratorMatrix->FeedStatistics(o, out, F);
        }
    }
    return frames;
}

int32_t OutputFillCallback(int32_t* buffer, uint32_t frames, void* context) {
    auto* e = static_cast<CSoundIn*>(context);
    // FillOutput takes an int, so a larger frame count is refused before the cast could turn it
    // negative.
    if (!e || frames > static_cast<uint32_t>(INT_MAX))
        return 0;
    return e->FillOutput(buffer, static_cast<int>(frames));
}
