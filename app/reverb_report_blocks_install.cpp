/*
 * Connects the room projects' report writers and impulse averaging to the hooks of the room
 * windows' code. Install stores a table of function pointers and a single function; removal clears
 * a hook only while it still holds what was stored here.
 */
#include "app/reverb_report_blocks_install.h"

#include "room/impulse_averaging.h"
#include "room/windows/reverb_report.h"
#include "room_projects/din18041_reverb_chart.h"
#include "room_projects/impulse_wave_averaging.h"
#include "room_projects/report_pdf_link.h"
#include "room_projects/reverb_band_tables.h"

namespace {

// The initialisers must follow the member order of CReverbReportBlocks.
const CReverbReportBlocks kBlocks = {&WriteReverbBandTables, &WriteReverbBandTablesOfResults,
                                     &DrawRT60PlotDIN18041Paused, &WriteReportPdfLink,
                                     &WriteRT60BandCsvFiles};

} // namespace

void InstallReverbReportBlocks() {
    SetReverbReportBlocks(&kBlocks);
    SetAverageImpulseResponses(&AverageImpulseWaves);
}

void RemoveReverbReportBlocks() {
    if (GetReverbReportBlocks() == &kBlocks)
        SetReverbReportBlocks(nullptr);
    if (GetAverageImpulseResponses() == &AverageImpulseWaves)
        SetAverageImpulseResponses(nullptr);
}
