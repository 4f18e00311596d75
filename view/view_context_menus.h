#pragma once
// The context menus of the measurement view's plot, as menu data by resource id: the plot menus of
// frequency views (35, German 87; 116 for German bar views), of other views (80), of the level-time
// viewer (115) and of the legend (83, German 89). Each holds one pop-up, the one that is tracked.
#include "platform/base/win_types.h"

constexpr UINT IDR_VIEW_MENU_FREQUENCY = 35;
constexpr UINT IDR_VIEW_MENU_PLAIN = 80;
constexpr UINT IDR_VIEW_MENU_LEGEND = 83;
constexpr UINT IDR_VIEW_MENU_FREQUENCY_GERMAN = 87;
constexpr UINT IDR_VIEW_MENU_LEGEND_GERMAN = 89;
constexpr UINT IDR_VIEW_MENU_LEVEL_VIEWER = 115;
constexpr UINT IDR_VIEW_MENU_BARS_GERMAN = 116;

// Registers the seven menus with the framework (once; later calls do nothing).
void RegisterViewContextMenus();
