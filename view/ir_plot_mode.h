#pragma once
// The impulse-response plot modes of the measurement view: 256 impulse, 257 frequency, 258 phase,
// 259 ETC, 260 Schroeder, 261 step, 262 reverberation time per band, 263 group delay.

// 1 for the view modes 256 to 263, else 0.
int IsIRPlotMode(int mode);
// 1 for the time plots 256, 259, 260 and 261.
int IsIRTimePlotMode(int mode);
// 1 for the frequency plots 257, 258, 262 and 263.
int IsIRFrequencyPlotMode(int mode);
