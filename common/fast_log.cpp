#include "common/fast_log.h"

#include <cmath>
#include <mutex>

float Log10Table[LOG10_TABLE_SIZE];

void InitLog10Table() {
    static std::once_flag once;
    std::call_once(once, [] {
        Log10Table[0] = -10.0f;
        for (int i = 1; i < LOG10_TABLE_SIZE; i++)
            Log10Table[i] = static_cast<float>(std::log10(static_cast<double>(i) / 65536.0));
    });
}
