#pragma once
// The program-wide views-ready flag: 0 until start-up has made the program ready to show measurements
// and while a document reads a settings file; the views' refresh draws nothing while it is 0.
extern int g_bViewsReady;
