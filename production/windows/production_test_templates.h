#pragma once
// The dialog templates of the production test's windows.
#include "platform/base/win_types.h"

constexpr UINT IDD_PASS_FAIL = 544;
constexpr UINT IDD_BIG_MESSAGE = 546;

void RegisterProductionTestTemplates();
