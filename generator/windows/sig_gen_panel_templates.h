#pragma once
// The generator panel's templates (444, German 790; Tonvale's 1100, German 1252) and its menus (73,
// German 95).
#include "platform/base/win_types.h"

class CMenu;
struct CSigGenControls;

constexpr UINT IDD_SIGGEN = 444;
constexpr UINT IDD_SIGGEN_GERMAN = 790;
constexpr UINT IDD_SIGGEN_PROGRAM = 1100;
constexpr UINT IDD_SIGGEN_PROGRAM_GERMAN = 1252;
constexpr UINT IDR_SIGGEN_MENU = 73;
constexpr UINT IDR_SIGGEN_MENU_GERMAN = 95;

void RegisterSigGenPanelTemplates();
// Builds menu 73, or 95 for German (which has no slider items).
BOOL BuildSigGenMenu(CMenu& menu, bool german);
