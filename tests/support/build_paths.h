#pragma once
// Where this build keeps what the tests read and start: the source tree, the programs and plug-ins
// built for the tests, and the folders they write. The values are defined once per build in a
// generated file (tests/CMakeLists.txt) compiled into every test program, so that no test file's
// command line holds a path of the clone and the compiler cache serves the test files in any clone.
// Each value is an absolute path (a plug-in's file name excepted), constant from before main.

extern const char* const kSourceDir;         // the source tree's root
extern const char* const kWindowPeerProgram; // tests/support/window_peer
extern const char* const kRemoteCommandSenderProgram;
extern const char* const kEndSignalRecorderProgram;
extern const char* const kVexmoraProgram;
extern const char* const kCaptorelProgram;
extern const char* const kLeafrendProgram;
extern const char* const kTonvaleProgram;
extern const char* const kPlotChartProgram; // the plot engine's chart example
extern const char* const kSetServiceCodeProgram;
extern const char* const kMakeTextTableProgram;
extern const char* const kLoggerKillHelperProgram;
extern const char* const kPipePeerProgram;
extern const char* const kDravikRecorderProgram; // the I/O program's stand-in
extern const char* const kSimulatedCh375Program;
extern const char* const kTestInputPluginFolder; // the folder of the engine's input plug-in
extern const char* const kTestInputPluginName;   // its file name in that folder
extern const char* const kAudioTestPluginFolder; // the audio loader's and effect host's plug-ins
extern const char* const kDesktopShotsFolder;    // the desktop journeys' screenshots
