#pragma once
// CRoomReportJobs: the room-acoustics jobs of the view's control thread on the view's impulse response —
// the impulse analysis report (job 3), the energy-decay report per octave or third-octave band (job 4)
// and the octave decay curves as overlays (job 5). They drive the view through its remote-command methods and
// wait for the plug-in's processing by polling; every wait ends at the view's cancel request.
#include "platform/base/cstring.h"
#include "view/view_room_neighbour.h"

class CReverb_results;
class CWizardReverb_settings;

class CRoomReportJobs : public CViewRoomNeighbour {
public:
    explicit CRoomReportJobs(const CWizardReverb_settings* reverb) : m_pReverb(reverb) {}

    // The sleep of the jobs' waits (tests shorten it).
    static void (*s_pfnSleep)(DWORD ms);
    // The centres of the kind's fixed table (1: 8 octaves 63 .. 8000 Hz, else the 40 third octaves) that
    // lie below fs/2 and inside fmin .. fmax.
    static int BandCentres(int kind, double fs, double fmin, double fmax, double* centres, int capacity);

    // The impulse analysis report command: the folder, then job 3.
    void StartImpulseReport(CSndView& view);
    // The band report command (kind 1 octaves, 3 third octaves): the folder, then job 4.
    void StartBandReport(CSndView& view, int kind);
    // The octave decay command: the overlays deleted, then job 5.
    void StartOctaveDecayOverlays(CSndView& view);

    void RunImpulseResponseReport(CSndView* view) override;
    void RunReverberationReport(CSndView* view) override;
    void RunDecayCurveReport(CSndView* view) override;

private:
    const CWizardReverb_settings* m_pReverb;
};

// The six band CSV files of the result (EDT, T20 and T30 of the third-octave and the octave sets) for
// the bands inside fmin .. fmax, with the decimal comma on the band lines when it is switched on.
void WriteOctaveCsvFiles(const CString& folder, const CReverb_results& r, double fmin, double fmax);

// The jobs of the installed room acoustics, or null.
CRoomReportJobs* GetRoomReportJobs();
