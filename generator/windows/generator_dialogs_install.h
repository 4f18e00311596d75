#pragma once
// The dialogs of the measurement dialogs and the VST host that the generator window and the generator
// level dialog open (filter designer, RIAA, VST host, electrical calibration). Each program's start-up
// installs them; until then the window's items and the level dialog's CAL buttons are greyed.
void InstallGeneratorDialogs();
// Takes them out again when they are still the installed ones.
void RemoveGeneratorDialogs();
