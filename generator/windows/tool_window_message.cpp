#include "generator/windows/tool_window_message.h"

#include <cmath>
#include <cstdint>

WPARAM ToolValueParam(double value, int divisor) {
    double v = std::trunc(value * divisor);
    if (!(v == v))
        v = 0.0;
    if (v > 2147483647.0)
        v = 2147483647.0;
    if (v < -2147483648.0)
        v = -2147483648.0;
    return static_cast<WPARAM>(static_cast<intptr_t>(static_cast<int32_t>(v)));
}

double ToolMessageValue(WPARAM wParam, LPARAM lParam) {
    const auto w = static_cast<int32_t>(static_cast<intptr_t>(wParam));
    const auto l = static_cast<int32_t>(lParam);
    return l == 0 ? 0.0 : static_cast<double>(w) / static_cast<double>(l);
}
