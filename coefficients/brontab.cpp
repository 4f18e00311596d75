#include "coefficients/brontab.h"

#include <cstring>

#include "platform/system/module_handle.h"

// Tables of the generated assembler source that importers never see by name.
extern "C" {
extern double LP1_Nbands[], LP1_fcenter[], LP1_Nfilter[], LP1_NFs[], LP1_Fs[], LP1_a_0_start[];
extern double LP3_Nbands[], LP3_fcenter[], LP3_Nfilter[], LP3_NFs[], LP3_Fs[], LP3_a_0_start[];
extern double LP5_Nbands[], LP5_fcenter[], LP5_Nfilter[], LP5_NFs[], LP5_Fs[], LP5_a_0_start[];
extern double GpolyCoeff[];
extern const unsigned char brontab_splash_dib[];
extern const unsigned int brontab_splash_dib_size;
}

extern "C" {

void* BRONTAB_hModule = nullptr;
double* DLL_LP1_a_0_start = nullptr;
double* DLL_LP2_a_0_start = nullptr;
double* DLL_LP3_a_0_start = nullptr;
double* DLL_LP4_a_0_start = nullptr;
double* DLL_LP5_a_0_start = nullptr;
double* DLL_LP6_a_0_start = nullptr;
double* DLL_LP7_a_0_start = nullptr;
double* DLL_LP8_a_0_start = nullptr;
double* DLL_LP9_a_0_start = nullptr;
double* DLL_LP3_Fs = nullptr;
double* DLL_LP3_NFs = nullptr;
double* DLL_LP3_Nbands = nullptr;
double* DLL_LP3_fcenter = nullptr;
double* DLL_GpolyCoeff = nullptr;
int nBrontab = 0;

} // extern "C"

namespace {

constexpr int kSplashHandle = 1;

// The library's entry point: runs when the library is loaded and when it is unloaded.
void BrontabEntry() {
    // A function of the library locates it (data may have been copied into the importing program).
    if (void* module = QvxModuleOfAddress(reinterpret_cast<const void*>(&BrontabEntry)))
        BRONTAB_hModule = module;
    DLL_LP3_fcenter = LP3_fcenter;
    DLL_LP3_Nbands = LP3_Nbands;
    DLL_LP3_NFs = LP3_NFs;
    DLL_LP3_Fs = LP3_Fs;
    DLL_LP1_a_0_start = LP1_a_0_start;
    DLL_LP2_a_0_start = LP2_a_0_start;
    DLL_LP3_a_0_start = LP3_a_0_start;
    DLL_LP4_a_0_start = LP4_a_0_start;
    DLL_LP5_a_0_start = LP5_a_0_start;
    DLL_LP6_a_0_start = LP6_a_0_start;
    DLL_LP7_a_0_start = LP7_a_0_start;
    DLL_LP8_a_0_start = LP8_a_0_start;
    DLL_LP9_a_0_start = LP9_a_0_start;
    DLL_GpolyCoeff = GpolyCoeff;
}

__attribute__((constructor)) void BrontabAttach() {
    BrontabEntry();
}
__attribute__((destructor)) void BrontabDetach() {
    BrontabEntry();
}

} // namespace

extern "C" const void* BRONTAB_FindBitmapResource(const char* name, int id, int* bytes) {
    const bool byName = name && std::strcmp(name, "IDB_SPLASH") == 0;
    if (!byName && !(name == nullptr && id == kBrontabSplashId)) {
        if (bytes)
            *bytes = 0;
        return nullptr;
    }
    if (bytes)
        *bytes = static_cast<int>(brontab_splash_dib_size);
    return brontab_splash_dib;
}

extern "C" const void* BRONTAB_GetBitmapDib(int handle, int* bytes) {
    if (handle != kSplashHandle) {
        if (bytes)
            *bytes = 0;
        return nullptr;
    }
    return BRONTAB_FindBitmapResource("IDB_SPLASH", 0, bytes);
}

extern "C" int GetH_SPLASH_bitmap(void) {
    return BRONTAB_FindBitmapResource("IDB_SPLASH", 0, nullptr) ? kSplashHandle : 0;
}

CBrontab::CBrontab() = default;
CBrontab& CBrontab::operator=(const CBrontab&) {
    return *this;
}
