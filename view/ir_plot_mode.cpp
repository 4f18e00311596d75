/*
 * Classifies plot modes by number; each of 256 to 263 is either time or frequency.
 */
#include "view/ir_plot_mode.h"

int IsIRPlotMode(int mode) {
    return mode >= 256 && mode <= 263 ? 1 : 0;
}

int IsIRTimePlotMode(int mode) {
    return mode == 256 || mode == 259 || mode == 260 || mode == 261 ? 1 : 0;
}

int IsIRFrequencyPlotMode(int mode) {
    return mode == 257 || mode == 258 || mode == 262 || mode == 263 ? 1 : 0;
}
