#pragma once
// Element-wise curve operations chosen by a code 0..16, as channel processing and overlays store
// them in their settings. The names are listed in code order by the dialogs.

enum {
    CURVE_OP_NONE = 0,
    CURVE_OP_ADD,
    CURVE_OP_SUB,
    CURVE_OP_MUL,
    CURVE_OP_DIV,
    CURVE_OP_MAX,
    CURVE_OP_MIN,
    CURVE_OP_ABS,
    CURVE_OP_SQRT,
    CURVE_OP_LOG,
    CURVE_OP_DIFF,
    CURVE_OP_INTEG,
    CURVE_OP_INTEG2,
    CURVE_OP_INV,
    CURVE_OP_RECIPROC,
    CURVE_OP_SCALE,
    CURVE_OP_OFFSET,
    CURVE_OP_COUNT
};

// Writes count elements of result from a (and b for codes 1..6, *factor for 15, 16 and the
// scaling that bit 0 of flags asks for after DIFF, INTEG and INTEG2). result may be a itself.
void ApplyCurveOperation(unsigned code, int count, const float* a, const float* b, float* result, int flags,
                         const double* factor);
// The same operation on one pair of values (b stands for the factor of SCALE and OFFSET).
double ApplyScalarCurveOperation(unsigned code, double a, double b);
// Writes the name of the code into buffer (256 characters) and returns its length.
int GetCurveOperationName(unsigned code, char* buffer);
