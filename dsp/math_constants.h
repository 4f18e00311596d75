#pragma once
// Constants shared by the signal-processing code.

constexpr double kPi = 3.14159265358979323846;
