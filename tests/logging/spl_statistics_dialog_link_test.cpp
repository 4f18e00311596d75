/*
 * Checks the link that gives dialogs read access to a logger's recording. The first test compares
 * the link's answers with the logger, including indexes out of range. The second one runs the
 * viewer's selection dialog on the link with a scripted user and checks the resulting choice.
 */
#include "logging/spl_statistics_dialog_link.h"

#include <gtest/gtest.h>

#include "dialogs/level_dialog_templates.h"
#include "dialogs/spl_viewer_select_results_dlg.h"
#include "logging/spl_memory_estimate.h"
#include "logging/spl_statistics.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"

namespace {

// A recording of 360 blocks of 10 s with widebands Z, A and C and the logger's band table.
void MakeRecording(CSPL_Statistics& logger) {
    logger.m_data.m_nWidebandBlocks = 3;
    for (int i = 0; i < 3; ++i)
        logger.m_data.m_widebandConfig[i].weighting = i;
    logger.m_data.m_bands.setNumberOfBands(30);
    // Only the count is set and no block records are written; the facts checked here need no more
    // than the header data.
    logger.m_data.m_nDataBlocksCnt = 360;
    logger.m_data.m_dInterval = 10.0;
    logger.m_data.m_startTime = CTime(2024, 5, 1, 13, 0, 0);
}

} // namespace

TEST(SPLStatisticsDialogLinkTest, TheRecordingsFactsComeFromTheLogger) {
    CSPL_Statistics logger;
    MakeRecording(logger);
    const CSPL_StatisticsDialogLink link(logger);
    EXPECT_EQ(link.GetWidebandCount(), 3);
    EXPECT_EQ(link.GetWidebandWeighting(2), 2);
    EXPECT_EQ(link.GetWidebandWeighting(3), 0); // beyond the configurations
    ASSERT_EQ(link.GetBandCount(), logger.getNumberOfBands());
    // Makes sure that band 0 exists before its centre is compared.
    ASSERT_GT(link.GetBandCount(), 0);
    EXPECT_EQ(link.GetBandCentre(0), logger.getBandCenter(0));
    EXPECT_EQ(link.GetBandCentre(-1), 0.0);
    EXPECT_EQ(link.GetBlockCount(), 360);
    EXPECT_EQ(link.GetBlockInterval(), 10.0);
    EXPECT_EQ(link.GetStartTime(), CTime(2024, 5, 1, 13, 0, 0));
    EXPECT_EQ(link.GetMemoryNeed(10, true), CSPL_MemoryEstimate(logger.m_data).GetMemoryNeed(10, true));
}

TEST(SPLStatisticsDialogLinkTest, TheViewersSelectionListsTheLoggersWidebandsAndBands) {
    CSPL_Statistics logger;
    MakeRecording(logger);
    const CSPL_StatisticsDialogLink link(logger);
    CSPLViewerSelectResultsDlg dlg;
    // The dialog keeps a plain pointer, so the link must outlive it.
    dlg.m_pLogger = &link;
    dlg.m_nWeighting = 2;
    ClearDialogScripts();
    // The script has to be queued before DoModal, which runs it in place of a user.
    PushDialogScript([&](CDialog& d) {
        auto* weightings = static_cast<CComboBox*>(d.GetDlgItem(IDC_SVS_WEIGHTING));
        ASSERT_EQ(weightings->GetCount(), 3);
        CString c;
        weightings->GetLBText(2, c);
        EXPECT_STREQ(c, "C");
        // The list has one entry more than there are bands.
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_SVS_CENTRE))->GetCount(), 1 + logger.getNumberOfBands());
        CString blocks;
        d.GetDlgItemText(IDC_SVS_BLOCKS, blocks);
        EXPECT_STREQ(blocks, "360");
        SelectDlgItem(d, IDC_SVS_TYPE, 1);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nQuantityCode, 8193);
    EXPECT_EQ(dlg.m_nWeighting, 2);
    // The name joins the chosen type, entry 1, with the letter of weighting 2.
    EXPECT_STREQ(dlg.getQuantityName(), "SPL Fast(C)");
}
