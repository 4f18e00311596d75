#pragma once
// The dialog templates of the production test's windows.
#include "platform/base/win_types.h"

constexpr UINT IDD_PASS_FAIL = 544;
constexpr UINT IDD_BIG_MESSAGE = 546;
constexpr UINT IDD_PRODUCTION_TEST_FRONT = 82;
constexpr int IDC_PTF_RUN_TESTS = 580;
constexpr UINT IDB_PRODUCTION_TEST_PICTURE = 103;

// The templates and the front screen's picture.
void RegisterProductionTestTemplates();
