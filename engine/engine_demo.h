#pragma once
// The engine headless on a wave file: writes a 1 kHz tone file into the folder given (or the current
// folder), measures it in capture mode 1 and prints the estimated frequency and where channel 0's
// spectrum went. 0, or 1 when the measurement did not run.
int EngineDemoMain(int argc, char** argv);
