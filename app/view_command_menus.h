#pragma once
// The menus of a measurement window's processing and analyser commands ("DSP", "Plug-Ins", "ASIO",
// "Phonetogram"), appended to the main menu. The commands are the view's.
class CMenu;

void AppendViewCommandMenus(CMenu& menu);
