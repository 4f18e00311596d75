// A VST 2 effect for the host's tests: every output channel is its input times QVX_GAIN. QVX_INPUTS and
// QVX_OUTPUTS set the channel counts it reports, QVX_NAME_LENGTH a name of that many letters instead of
// "Gain", and QVX_NO_ENTRY builds a library that exports no entry point. TestEffect_log gives the opcodes
// the host sent, in order, and the largest block processReplacing was given.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/devices/vst2_effect.h"

#ifndef QVX_INPUTS
#define QVX_INPUTS 2
#endif
#ifndef QVX_OUTPUTS
#define QVX_OUTPUTS 2
#endif

#ifndef QVX_NO_ENTRY
namespace {

std::string g_log;
int32_t g_largestBlock = 0;
int32_t g_blockSize = 0;
int32_t g_program = 0;
float g_param = 0.25f;

void Put(void* ptr, const std::string& text) {
    std::memcpy(ptr, text.c_str(), text.size() + 1);
}

intptr_t Dispatcher(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                    float opt) {
    g_log += std::to_string(opcode) + " ";
    switch (opcode) {
    case vst2::effClose:
        delete effect;
        return 0;
    case vst2::effSetBlockSize:
        g_blockSize = static_cast<int32_t>(value);
        return 0;
    case vst2::effSetSampleRate:
        g_log += "(" + std::to_string(static_cast<int>(opt)) + ") ";
        return 0;
    case vst2::effGetEffectName:
#ifdef QVX_NAME_LENGTH
        Put(ptr, std::string(QVX_NAME_LENGTH, 'n'));
#else
        Put(ptr, "Gain");
#endif
        return 1;
    case vst2::effGetVendorString:
        Put(ptr, "Tests");
        return 1;
    case vst2::effGetProductString:
        Put(ptr, "Gain effect");
        return 1;
    case vst2::effGetProgram:
        return g_program;
    case vst2::effSetProgram:
        g_program = static_cast<int32_t>(value);
        return 0;
    case vst2::effGetProgramName:
        Put(ptr, "Program " + std::to_string(g_program));
        return 0;
    case vst2::effGetParamName:
        Put(ptr, "Level");
        return 0;
    case vst2::effGetParamLabel:
        Put(ptr, "dB");
        return 0;
    case vst2::effGetParamDisplay:
        Put(ptr, std::to_string(static_cast<int>(g_param * 100)));
        return 0;
    default:
        (void)index;
        return 0;
    }
}

void ProcessReplacing(vst2::AEffect*, float** inputs, float** outputs, int32_t frames) {
    if (frames > g_largestBlock)
        g_largestBlock = frames;
    for (int c = 0; c < QVX_OUTPUTS; ++c)
        for (int32_t i = 0; i < frames; ++i)
            outputs[c][i] = static_cast<float>(inputs[c < QVX_INPUTS ? c : 0][i] * QVX_GAIN);
}

void SetParameter(vst2::AEffect*, int32_t, float value) {
    g_param = value;
}

float GetParameter(vst2::AEffect*, int32_t) {
    return g_param;
}

} // namespace

extern "C" {
const char* TestEffect_log() {
    return g_log.c_str();
}
int32_t TestEffect_largestBlock() {
    return g_largestBlock;
}
int32_t TestEffect_blockSize() {
    return g_blockSize;
}

__attribute__((visibility("default"))) vst2::AEffect* VSTPluginMain(vst2::HostCallback host) {
    if (!host || host(nullptr, vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) != 2400)
        return nullptr;
    auto* e = new vst2::AEffect();
    e->magic = vst2::kEffectMagic;
    e->dispatcher = &Dispatcher;
    e->setParameter = &SetParameter;
    e->getParameter = &GetParameter;
    e->numPrograms = 2;
    e->numParams = 1;
    e->numInputs = QVX_INPUTS;
    e->numOutputs = QVX_OUTPUTS;
    e->flags = vst2::effFlagsCanReplacing;
    e->processReplacing = &ProcessReplacing;
    return e;
}
}
#else
extern "C" int TestEffect_nothing() {
    return 0;
}
#endif
