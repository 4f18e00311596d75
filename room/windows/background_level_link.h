#pragma once
// CBackgroundLevelLink: the background-noise level logging of the chirp and room report runs (the
// engine's first channel analyser logging the room's noise, and the logger's level sections in the
// detailed report). The room projects install it at start-up; without it the runs log nothing and
// their reports have no background-level section.
class CHtmlWriter;

class CBackgroundLevelLink {
public:
    virtual ~CBackgroundLevelLink() = default;
    virtual void PrepareBackgroundLevelLogging(double seconds) = 0;
    virtual void StartBackgroundLevelLogging() = 0;
    virtual int StopBackgroundLevelLogging() = 0;
    // The sections of the channel's logger.
    virtual void WriteBackgroundLevelReport(CHtmlWriter& page, int channel) = 0;
};

CBackgroundLevelLink* GetBackgroundLevelLink();
void SetBackgroundLevelLink(CBackgroundLevelLink* link);
