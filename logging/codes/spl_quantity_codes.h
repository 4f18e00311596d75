#pragma once
// The statistics quantity codes by which views, dialogs and reports ask the long-term logger for
// curves, with their display names and labels.
#include "platform/base/cstring.h"

namespace spl_quantity {
constexpr int kBase = 0x2000;
constexpr int kLeq = 0x2000;
constexpr int kFast = 0x2001;
constexpr int kSlow = 0x2002;
constexpr int kPeak = 0x2003;
constexpr int kTaktmax = 0x2004;
constexpr int kCPeak = 0x2005;
constexpr int kLeqA = 0x2006;
constexpr int kLeqC = 0x2007;
constexpr int kLeqZ = 0x2008;
constexpr int kLoudness = 0x2009;
constexpr int kPeakImpulse = 0x200A;
constexpr int kLeqImpulse = 0x200B;
constexpr int kMinSlow = 0x200C;
constexpr int kPeakSlow = 0x200D;
constexpr int kMinFast = 0x200E;
constexpr int kPeakFast = 0x200F;
constexpr int kLeqFast = 0x2010;
constexpr int kMinSample = 0x2011;
constexpr int kPeakSample = 0x2012;
constexpr int kLeqSample = 0x2013;
constexpr int kSharpness = 0x2014;
constexpr int kLeq10s = 0x2015;
constexpr int kRunning5s = 0x2018;
constexpr int kRunning10s = 0x2019;
constexpr int kBandLeq = 0x2064;
constexpr int kBandFastMax = 0x2065;
} // namespace spl_quantity

// The name of a quantity code; empty for a code without a name.
CString getSPLQuantityName(int code);
// The name with the weighting in brackets ("SPL Fast(A)"); the codes whose weighting is implied
// (0x2004 to 0x2009, 0x2014) give the name alone.
CString getSPLQuantityLabel(int code, int weighting);
