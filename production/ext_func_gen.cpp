/*
 * Default answers that ignore their arguments, so a derived class need override only the
 * operations its device supports.
 */
#include "production/ext_func_gen.h"

int CExtFuncGen::SetFrequency(double) {
    return -1;
}

int CExtFuncGen::SetAmplitudeRMS(double) {
    return -1;
}

int CExtFuncGen::SetLocal() {
    return 0;
}

int CExtFuncGen::SetSine() {
    return 0;
}

int CExtFuncGen::SetSquare() {
    return 0;
}

int CExtFuncGen::SetTriangle() {
    return 0;
}
