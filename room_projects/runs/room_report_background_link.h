#pragma once
// CRoomReportBackgroundLink: the chirp and room report runs' background logging on the engine's channel
// analysers (the free functions of background_level_logging.h).
#include "room/windows/background_level_link.h"

class CRoomReportBackgroundLink : public CBackgroundLevelLink {
public:
    void PrepareBackgroundLevelLogging(double seconds) override;
    void StartBackgroundLevelLogging() override;
    int StopBackgroundLevelLogging() override;
    // Nothing for a channel without an analyser.
    void WriteBackgroundLevelReport(CHtmlWriter& page, int channel) override;
};
