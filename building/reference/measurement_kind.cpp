/*
 * Tells measurement kinds 3 and 6 from all other values.
 */
#include "building/reference/measurement_kind.h"

bool isIsoMeasurementKind(int kind) {
    return kind == 3 || kind == 6;
}
