#pragma once
// The dialog templates of the production test's windows.
#include "platform/base/win_types.h"

constexpr UINT IDD_PASS_FAIL = 544;
constexpr UINT IDD_BIG_MESSAGE = 546;
constexpr UINT IDD_PRODUCTION_TEST_FRONT = 82;
constexpr int IDC_PTF_RUN_TESTS = 580;
constexpr UINT IDB_PRODUCTION_TEST_PICTURE = 103;
constexpr UINT IDD_PRODUCTION_TEST_SETTINGS = 786;
constexpr int IDC_PTS_PATH = 759;
constexpr int IDC_PTS_BROWSE = 273;
constexpr int IDC_PTS_RESET = 279;
constexpr int IDC_PTS_ALL_OFF = 618;
constexpr int IDC_PTS_SETUP = 619;
constexpr int IDC_PTS_LABEL = 5200;
constexpr int IDC_PTS_EDIT_FIRST = 5300;
constexpr int IDC_PTS_PLOT_FIRST = 5325;
constexpr int IDC_PTS_CHECK_FIRST = 5350;

// The templates and the front screen's picture.
void RegisterProductionTestTemplates();
