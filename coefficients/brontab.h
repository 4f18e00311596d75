#pragma once
// Brontab: the shared library of filter coefficient tables, the polyphase kernel and the splash
// picture. Importers bind these names at load time; the pointers are set when the library loads.
//
// Low-pass tables, one group per order n = 1..9: Nbands (50), fcenter (50 cut-offs), Nfilter
// (n + 1), NFs (9), Fs (9 rates), a_0_start (rows b0..bn, a0..an, row of rate r and cut-off c at
// 2 (n + 1) (50 r + c)); rows at or above 0.44 of the rate are all zero (a0 = 0).
// Polyphase table: 1281 rows of 31 taps.

extern "C" {

extern void* BRONTAB_hModule;

extern double* DLL_LP1_a_0_start;
extern double* DLL_LP2_a_0_start;
extern double* DLL_LP3_a_0_start;
extern double* DLL_LP4_a_0_start;
extern double* DLL_LP5_a_0_start;
extern double* DLL_LP6_a_0_start;
extern double* DLL_LP7_a_0_start;
extern double* DLL_LP8_a_0_start;
extern double* DLL_LP9_a_0_start;
extern double* DLL_LP3_Fs;
extern double* DLL_LP3_NFs;
extern double* DLL_LP3_Nbands;
extern double* DLL_LP3_fcenter;
extern double* DLL_GpolyCoeff;

#define BRONTAB_GROUP(n, rows)                                                                               \
    extern double LP##n##_Nbands[1];                                                                         \
    extern double LP##n##_fcenter[50];                                                                       \
    extern double LP##n##_Nfilter[1];                                                                        \
    extern double LP##n##_NFs[1];                                                                            \
    extern double LP##n##_Fs[9];                                                                             \
    extern double LP##n##_a_0_start[rows];
BRONTAB_GROUP(2, 2700)
BRONTAB_GROUP(4, 4500)
BRONTAB_GROUP(6, 6300)
BRONTAB_GROUP(7, 7200)
BRONTAB_GROUP(8, 8100)
BRONTAB_GROUP(9, 9000)
#undef BRONTAB_GROUP

extern int nBrontab;

// Loads the splash bitmap ("IDB_SPLASH", id 174) and returns its handle (0 when not found).
// The bitmap stays owned by the library while it is loaded.
int GetH_SPLASH_bitmap(void);

// Resource access for the platform layer: the device-independent bitmap (header + rows) of a
// bitmap resource by name or numeric id, and the bitmap behind a handle from GetH_SPLASH_bitmap.
const void* BRONTAB_FindBitmapResource(const char* name, int id, int* bytes);
const void* BRONTAB_GetBitmapDib(int handle, int* bytes);

} // extern "C"

constexpr int kBrontabBands = 50;
constexpr int kBrontabRates = 9;
constexpr int kBrontabPolyPhases = 1280;
constexpr int kBrontabPolyTaps = 31;
constexpr int kBrontabSplashId = 174;
constexpr int kBrontabSplashLanguage = 1031;

class CBrontab {
public:
    CBrontab();
    CBrontab& operator=(const CBrontab&);
};
