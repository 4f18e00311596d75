#pragma once
// The application's interface mode ("Mode" of the section "GUI": 1 the simple interface), which the
// application publishes for the dialogs below it; 0 until it does.
int GetApplicationGuiMode();
void SetApplicationGuiMode(int mode);
