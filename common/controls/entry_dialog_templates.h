#pragma once
// Dialog templates of the entry dialogs and the measurement-folder dialogs.
#include "platform/framework/dialog_template.h"

constexpr UINT IDD_RESULT_NAME = 1474;
constexpr UINT IDD_TEXT_ENTRY = 1490;
constexpr UINT IDD_NAME_LEVEL = 1492;
constexpr UINT IDD_MEASUREMENT_RESULTS = 1486;

// Control ids
constexpr int IDC_RESULT_NAME = 335;
constexpr int IDC_NAME_LABEL = 609;
constexpr int IDC_CHOICE_1 = 257;
constexpr int IDC_CHOICE_2 = 260;
constexpr int IDC_CHOICE_3 = 1450;
constexpr int IDC_CHOICE_4 = 1451;
constexpr int IDC_CHOICE_5 = 1452;
constexpr int IDC_PROMPT = 602;
constexpr int IDC_LEVEL_PROMPT = 603;
constexpr int IDC_ENTRY_TEXT = 610;
constexpr int IDC_ENTRY_UNIT = 611;
constexpr int IDC_NAME_UNIT = 1591;
constexpr int IDC_LEVEL_UNIT = 613;
constexpr int IDC_HIDDEN_CHECK = 177;
constexpr int IDC_SET_PARAMETERS = 1560;
constexpr int IDC_LEVEL_MEASUREMENT = 1561;
constexpr int IDC_USE_MANAGER = 1562;

// Registers them once (every dialog class calls it before it is shown).
void RegisterEntryDialogTemplates();
