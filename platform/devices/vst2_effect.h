#pragma once
// The parts of the VST 2 effect interface (64-bit) that this program uses, in its own words: the effect
// record a plug-in's entry point returns, the dispatcher and host-callback signatures and the opcodes
// the host sends or answers. The record's layout is the interface's binary layout and must not change.
#include <cstdint>

namespace vst2 {

struct AEffect;

typedef intptr_t (*HostCallback)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt);
typedef intptr_t (*DispatcherFn)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt);
typedef void (*ProcessFn)(AEffect* effect, float** inputs, float** outputs, int32_t frames);
typedef void (*ProcessDoubleFn)(AEffect* effect, double** inputs, double** outputs, int32_t frames);
typedef void (*SetParameterFn)(AEffect* effect, int32_t index, float value);
typedef float (*GetParameterFn)(AEffect* effect, int32_t index);
// "VSTPluginMain" (or "main"): creates the effect, null on failure.
typedef AEffect* (*EntryFn)(HostCallback host);

constexpr int32_t kEffectMagic = 0x56737450; // 'VstP'

struct AEffect {
    int32_t magic;
    DispatcherFn dispatcher;
    ProcessFn process; // accumulating form, not used
    SetParameterFn setParameter;
    GetParameterFn getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    ProcessFn processReplacing;
    ProcessDoubleFn processDoubleReplacing;
    char future[56];
};

static_assert(sizeof(void*) != 8 || sizeof(AEffect) == 192, "the effect record's layout is fixed");

// Effect flags
constexpr int32_t effFlagsHasEditor = 1 << 0;
constexpr int32_t effFlagsCanReplacing = 1 << 4;

// Dispatcher opcodes
constexpr int32_t effOpen = 0;
constexpr int32_t effClose = 1;
constexpr int32_t effSetProgram = 2;
constexpr int32_t effGetProgram = 3;
constexpr int32_t effGetProgramName = 5;
constexpr int32_t effGetParamLabel = 6;
constexpr int32_t effGetParamDisplay = 7;
constexpr int32_t effGetParamName = 8;
constexpr int32_t effSetSampleRate = 10;
constexpr int32_t effSetBlockSize = 11;
constexpr int32_t effMainsChanged = 12;
constexpr int32_t effEditGetRect = 13;
constexpr int32_t effEditOpen = 14;
constexpr int32_t effEditClose = 15;
constexpr int32_t effEditIdle = 19;
constexpr int32_t effGetProgramNameIndexed = 29;
constexpr int32_t effGetEffectName = 45;
constexpr int32_t effGetVendorString = 47;
constexpr int32_t effGetProductString = 48;
constexpr int32_t effCanDo = 51;

// Host-callback opcodes
constexpr int32_t audioMasterVersion = 1;

// The rectangle effEditGetRect points to.
struct ERect {
    int16_t top, left, bottom, right;
};

} // namespace vst2
