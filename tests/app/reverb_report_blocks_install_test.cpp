// The start-up's installation of the room projects' reverberation report blocks: the room windows'
// report functions and the view's averaging command reach them, and removing gives the absent path back.
#include "app/reverb_report_blocks_install.h"

#include <gtest/gtest.h>

#include "room/impulse_averaging.h"
#include "room/windows/reverb_report.h"
#include "room_projects/din18041_reverb_chart.h"
#include "room_projects/impulse_wave_averaging.h"
#include "room_projects/report_pdf_link.h"
#include "room_projects/reverb_band_tables.h"

TEST(ReverbReportBlocksInstall, FillsTheSlotsAndRemovesOnlyItsOwn) {
    InstallReverbReportBlocks();
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->writeBandTables, &WriteReverbBandTables);
    EXPECT_EQ(blocks->writeBandTablesOfResults, &WriteReverbBandTablesOfResults);
    EXPECT_EQ(blocks->drawRT60Plot, &DrawRT60PlotDIN18041Paused);
    EXPECT_EQ(blocks->writePdfLink, &WriteReportPdfLink);
    EXPECT_EQ(blocks->writeBandCsvFiles, &WriteRT60BandCsvFiles);
    EXPECT_EQ(GetAverageImpulseResponses(), &AverageImpulseWaves);
    RemoveReverbReportBlocks();
    EXPECT_EQ(GetReverbReportBlocks(), nullptr);
    EXPECT_EQ(GetAverageImpulseResponses(), nullptr);

    // Someone else's averaging stays.
    const AverageImpulseResponsesFunc other = [](const CString&) { return 0; };
    SetAverageImpulseResponses(other);
    RemoveReverbReportBlocks();
    EXPECT_EQ(GetAverageImpulseResponses(), other);
    SetAverageImpulseResponses(nullptr);
}
