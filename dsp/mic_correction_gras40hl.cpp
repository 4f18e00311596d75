#include "dsp/mic_correction_gras40hl.h"

void CMicCorrectionGRAS40HL::process(float* samples, int count) {
    (void)samples;
    (void)count;
}
