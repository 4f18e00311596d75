#include "common/curve_operations.h"

#include <cmath>
#include <cstring>

#include "common/bit_fields.h"

namespace {

const char* const kNames[CURVE_OP_COUNT] = {"NONE",   "ADD", "SUB",      "MUL",   "DIV",   "MAX",
                                            "MIN",    "ABS", "SQRT",     "LOG",   "DIFF",  "INTEG",
                                            "INTEG2", "INV", "RECIPROC", "SCALE", "OFFSET"};

} // namespace

void ApplyCurveOperation(unsigned code, int count, const float* a, const float* b, float* result, int flags,
                         const double* factor) {
    if (count <= 0 || a == nullptr || result == nullptr || code >= CURVE_OP_COUNT)
        return;
    const bool needsB = code >= CURVE_OP_ADD && code <= CURVE_OP_MIN;
    if (needsB && b == nullptr)
        return;
    switch (code) {
    case CURVE_OP_NONE:
        if (result != a)
            std::memmove(result, a, sizeof(float) * static_cast<size_t>(count));
        break;
    case CURVE_OP_ADD:
        for (int i = 0; i < count; i++)
            result[i] = a[i] + b[i];
        break;
    case CURVE_OP_SUB:
        for (int i = 0; i < count; i++)
            result[i] = a[i] - b[i];
        break;
    case CURVE_OP_MUL:
        for (int i = 0; i < count; i++)
            result[i] = a[i] * b[i];
        break;
    case CURVE_OP_DIV:
        for (int i = 0; i < count; i++)
            result[i] = a[i] / b[i];
        break;
    case CURVE_OP_MAX:
        for (int i = 0; i < count; i++)
            result[i] = a[i] > b[i] ? a[i] : b[i];
        break;
    case CURVE_OP_MIN:
        for (int i = 0; i < count; i++)
            result[i] = a[i] < b[i] ? a[i] : b[i];
        break;
    case CURVE_OP_ABS:
        for (int i = 0; i < count; i++)
            result[i] = std::fabs(a[i]);
        break;
    case CURVE_OP_SQRT:
        for (int i = 0; i < count; i++)
            result[i] = static_cast<float>(std::sqrt(static_cast<double>(a[i])));
        break;
    case CURVE_OP_LOG:
        for (int i = 0; i < count; i++)
            result[i] = static_cast<float>(std::log(static_cast<double>(a[i])));
        break;
    case CURVE_OP_DIFF: {
        // The previous input is kept aside so that working in place (result == a) gives the
        // same differences as separate arrays.
        float previous = a[0];
        result[0] = 0.0f;
        for (int i = 1; i < count; i++) {
            const float current = a[i];
            result[i] = current - previous;
            previous = current;
        }
        break;
    }
    case CURVE_OP_INTEG:
    case CURVE_OP_INTEG2:
        result[0] = a[0];
        for (int i = 1; i < count; i++)
            result[i] = a[i] + result[i - 1];
        if (code == CURVE_OP_INTEG2)
            for (int i = 1; i < count; i++)
                result[i] = result[i] + result[i - 1];
        break;
    case CURVE_OP_INV:
        for (int i = 0; i < count; i++)
            result[i] = -a[i];
        break;
    case CURVE_OP_RECIPROC:
        for (int i = 0; i < count; i++)
            result[i] = 1.0f / a[i];
        break;
    case CURVE_OP_SCALE: {
        const double f = factor ? *factor : 1.0;
        for (int i = 0; i < count; i++)
            result[i] = static_cast<float>(a[i] * f);
        break;
    }
    case CURVE_OP_OFFSET: {
        const double f = factor ? *factor : 0.0;
        for (int i = 0; i < count; i++)
            result[i] = static_cast<float>(a[i] + f);
        break;
    }
    }
    if ((code == CURVE_OP_DIFF || code == CURVE_OP_INTEG || code == CURVE_OP_INTEG2) && GetBit(flags, 0) &&
        factor) {
        for (int i = 1; i < count; i++)
            result[i] = static_cast<float>(result[i] * *factor);
    }
}

double ApplyScalarCurveOperation(unsigned code, double a, double b) {
    switch (code) {
    case CURVE_OP_ADD:
        return a + b;
    case CURVE_OP_SUB:
        return a - b;
    case CURVE_OP_MUL:
        return a * b;
    case CURVE_OP_DIV:
        return a / b;
    case CURVE_OP_MAX:
        return a > b ? a : b;
    case CURVE_OP_MIN:
        return a < b ? a : b;
    case CURVE_OP_ABS:
        return std::fabs(a);
    case CURVE_OP_SQRT:
        return std::sqrt(a);
    case CURVE_OP_LOG:
        return std::log(a);
    case CURVE_OP_INV:
        return -a;
    case CURVE_OP_RECIPROC:
        return 1.0 / a;
    case CURVE_OP_SCALE:
        return a * b;
    case CURVE_OP_OFFSET:
        return a + b;
    case CURVE_OP_NONE:
    case CURVE_OP_DIFF:
    case CURVE_OP_INTEG:
    case CURVE_OP_INTEG2:
        return a;
    default:
        return 0.0;
    }
}

int GetCurveOperationName(unsigned code, char* buffer) {
    const char* name = code < CURVE_OP_COUNT ? kNames[code] : "";
    if (buffer == nullptr)
        return 0;
    std::strcpy(buffer, name);
    return static_cast<int>(std::strlen(name));
}
