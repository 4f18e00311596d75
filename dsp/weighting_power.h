#pragma once
// Power gains of the frequency weightings, by kind: 0 Z, 1 A, 2 C, 3 ITU-468, 4 ITU-ARM, 5 U, 6 AU, 7 US1.
#include "platform/base/cstring.h"

double AWeightingPower(double f);
double CWeightingPower(double f);
double UWeightingPower(double f);
double US1WeightingPower(double f);
double AUWeightingPower(double f);
double Itu468WeightingPower(double f);
double ItuArmWeightingPower(double f);
// The power gain of a kind at f; kind 0 and unknown kinds give 1.
double WeightingPower(int kind, double f);
// "Z", "A", "C", "ITU-468", "ITU-ARM", "U", "AU", "US1"; any other kind gives "Z".
CString GetWeightingName(int kind);
