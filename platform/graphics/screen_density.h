#pragma once
// The screen's pixel density, which GetDeviceCaps answers for LOGPIXELSX and LOGPIXELSY of screen and
// memory device contexts: 96 dots per inch unless a display backend or a test sets another.

// Sets the density (values below 1 are taken as 96); returns the one before.
int SetScreenPixelsPerInch(int dpi);
int GetScreenPixelsPerInch();
