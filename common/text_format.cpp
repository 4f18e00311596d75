#include "common/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/decimal_comma.h"

CString FormatEngineering(double value, int digits, CString unit) {
    static const char* const kPositive[6] = {"", "k", "M", "G", "T", "P"};
    static const char* const kNegative[5] = {"", "m", "\xC2\xB5", "n", "p"};
    const double l = std::log10(std::fabs(value));
    if (!(l > -20.0 && l < 20.0))
        return CString("-");
    const double e = l / 3.0;
    const int p = static_cast<int>(std::fabs(std::floor(e)));
    const char* prefix;
    double scale;
    if (e >= 0) {
        if (p > 5)
            return CString("-");
        prefix = kPositive[p];
        scale = std::pow(10.0, -3.0 * p);
    } else {
        if (p > 4)
            return CString("-");
        prefix = kNegative[p];
        scale = std::pow(10.0, 3.0 * p);
    }
    const double scaled = value * scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.20f", std::fabs(scaled));
    // digits counts figures: a decimal point among them takes one more character.
    const int length = static_cast<int>(std::strlen(text));
    int take = digits < 0 ? 0 : (digits > length ? length : digits);
    if (std::memchr(text, '.', static_cast<size_t>(take)))
        take = take + 1 > length ? length : take + 1;
    CString result;
    if (scaled < 0)
        result = "-";
    result.Append(text, take);
    result += prefix;
    result += unit;
    return result;
}

namespace {

struct DurationParts {
    long long days, hours, minutes, seconds;
};

// The parts come from the duration cut toward zero to whole seconds; a NaN counts as 0 and
// durations beyond what the parts can hold are limited to it.
DurationParts SplitDuration(double seconds) {
    const double limit = 9.0e15;
    long long n = 0;
    if (std::isnan(seconds))
        n = 0;
    else if (seconds >= limit)
        n = static_cast<long long>(limit);
    else if (seconds <= -limit)
        n = -static_cast<long long>(limit);
    else
        n = static_cast<long long>(seconds);
    return {n / 86400, (n % 86400) / 3600, (n % 3600) / 60, n % 60};
}

} // namespace

CString FormatDuration(double seconds) {
    const double a = std::fabs(seconds);
    const DurationParts t = SplitDuration(seconds);
    CString s;
    if (a < 1e-9)
        s = "0";
    else if (a < 1e-7)
        s.Format("%3.2fns", seconds * 1e9);
    else if (a < 1e-4)
        s.Format("%3.2f\xC2\xB5s", seconds * 1e6);
    else if (a < 1e-3)
        s.Format("%.0f\xC2\xB5s", seconds * 1e6);
    else if (a < 0.1)
        s.Format("%3.2fms", seconds * 1000.0);
    else if (a < 0.9999)
        s.Format("%.0fms", seconds * 1000.0);
    else if (a < 60)
        s.Format("%2.2fs", seconds);
    else if (a < 3600)
        s.Format("%lldm:%2.0fs", t.minutes, static_cast<double>(t.seconds));
    else if (a < 86400)
        s.Format("%lldh:%lldm:%2.0fs", t.hours, t.minutes, static_cast<double>(t.seconds));
    else
        s.Format("%lldd:%lldh:%lldm:%2.0fs", t.days, t.hours, t.minutes, static_cast<double>(t.seconds));
    return s;
}

CString FormatSecondsOrMs(double seconds) {
    if (seconds < 0.0)
        return "--";
    CString text;
    if (seconds > 0.5)
        text.Format("%.2fs", seconds);
    else
        text.Format("%.0fms", seconds * 1000.0);
    return text;
}

CString FormatDurationStyle(double seconds, int style) {
    const DurationParts t = SplitDuration(seconds);
    CString s;
    switch (style) {
    case 103:
        s.Format("%3.2f", seconds * 1000.0);
        break;
    case 104:
        s.Format("%2.2f", seconds);
        break;
    case 105:
        s.Format("%llds", t.seconds);
        break;
    case 106:
        s.Format("%lldm:%2.0fs", t.minutes, static_cast<double>(t.seconds));
        break;
    case 107:
        if (t.hours != 0)
            s.Format("%2.2lldh:%2.2lldm", t.hours, t.minutes);
        else
            s.Format("%lldmin", t.minutes);
        break;
    case 108:
        s.Format("%lldh:%lldm:%llds", t.hours, t.minutes, t.seconds);
        break;
    case 109:
        if (t.days != 0)
            s.Format("%lldd %2.2lldh", t.days, t.hours);
        else
            s.Format("%lldh", t.hours);
        break;
    case 110:
        s.Format("%lldd", t.days);
        break;
    case 111:
        s.Format("%02lld:%02lld:%02lld", t.hours, t.minutes, t.seconds);
        break;
    case 112:
        s.Format("%3.0fms", seconds * 1000.0);
        break;
    case 113:
        s.Format("%.1fs", seconds);
        break;
    case 114:
        s.Format("%lldh", t.hours);
        break;
    case 116:
        if (t.minutes != 0)
            s.Format("%lldm:%2.0fs", t.minutes, static_cast<double>(t.seconds));
        else
            s.Format("%llds", t.seconds);
        break;
    default:
        s.Format("%lldd:%lldh:%lldm:%2.0fs", t.days, t.hours, t.minutes, static_cast<double>(t.seconds));
        break;
    }
    return s;
}

namespace {

bool LevelInRange(double level) {
    return level > -200.0 && level < 200.0;
}

} // namespace

CString FormatLevelDB(double level) {
    CString s;
    if (LevelInRange(level))
        s.Format("%.1fdB", level);
    else
        s = "-- dB";
    ApplyDecimalComma(s);
    return s;
}

CString FormatLevel(double level) {
    CString s;
    if (LevelInRange(level))
        s.Format("%.1f", level);
    else
        s = "--";
    ApplyDecimalComma(s);
    return s;
}

void FormatLevelSz(double level, char* buffer) {
    if (!buffer)
        return;
    if (LevelInRange(level)) {
        std::snprintf(buffer, 7, "%.1f", level);
        ApplyDecimalCommaSz(buffer);
    } else {
        std::strcpy(buffer, "--");
    }
}

CString FormatTimeStamp(CTime time) {
    CString s;
    s.Format("%i_%i_%i_%i_%i_%i", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
             time.GetMinute(), time.GetSecond());
    return s;
}

CString GetTimeStampNow() {
    return FormatTimeStamp(CTime::GetCurrentTime());
}

// Weekday and month names as the C run time writes them, whatever the process locale is.
CString FormatDateTimeText(CTime time) {
    return time.Format("%A, %B %d, %Y %H:%M:%S");
}

CString GetDateTimeTextNow() {
    return FormatDateTimeText(CTime::GetCurrentTime());
}

CString FormatText(const char* format, ...) {
    CString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}
