#pragma once
// The two ordering checks of the reverberation settings dialogs, each said in a message box when it
// fails; true when the values pass.
bool CheckFrequencyOrder(double lowest, double highest);
bool CheckLevelOrder(double startLevel, double stopLevel);
