// The plug-in host while no plug-in can be loaded: every slot empty, blocks pass unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "audio/vst_host.h"

TEST(VSTHost, EmptySlotsLeaveTheBlock) {
    CVSTHost host;
    EXPECT_EQ(host.m_nSlots, 10);
    for (const CString& label : host.m_labels)
        EXPECT_EQ(label, "no plug-in loaded");
    EXPECT_EQ(host.anyEnabled(), 0);
    host.m_sampleRate = 48000.0;
    host.m_blockSize = 1024;
    host.resumeAll();
    std::vector<float> block = {0.5f, -1.0f, 0.25f, 2.0f};
    const std::vector<float> before = block;
    host.processAll(block.data(), block.data(), 2, 2, 2);
    EXPECT_EQ(block, before);
    host.m_enabled[3] = 1;
    EXPECT_EQ(host.anyEnabled(), 1);
}
