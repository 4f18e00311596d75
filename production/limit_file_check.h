#pragma once
// The check of the limit files before a production test measures anything.
#include "production/production_test_settings.h"

// Reads the MLS, frequency-response, THD, THDN, FFT-size and settling-time limit files in that order. A
// file of more than one point whose frequencies fall back, or hold a value of 0 or below, is shown in a
// message and ends the check with 0. When none of the files exists that is shown and the check gives 1,
// as it does for files that pass.
int CheckProductionLimitFiles(const CProductionTest_settings& settings);
