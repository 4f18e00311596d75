#include <gtest/gtest.h>

#include "audio/audio_stream_input_interface.h"

TEST(AudioStreamInputInterface, DefaultSlotsDoNothingAndFieldsHoldTheirDefaults) {
    CAudioStreamInputInterface* s = new CAudioStreamInputInterface;
    int format[4] = {0};
    EXPECT_EQ(s->open(), 0);
    EXPECT_EQ(s->start(), 0);
    EXPECT_EQ(s->stop(), 0);
    EXPECT_EQ(s->isRunning(), 0);
    EXPECT_EQ(s->isOpen(), 0);
    EXPECT_EQ(s->clampFormat(format), 0);
    EXPECT_EQ(s->setSampleRate(96000.0), 0);
    EXPECT_EQ(s->setChannels(8), 0);
    EXPECT_EQ(s->maxChannels(), 0);
    EXPECT_EQ(s->reserved9(1), 0);
    EXPECT_EQ(s->reserved10(1, 2), 0.0);
    EXPECT_EQ(s->reserved11(1, 2), 0.0);
    EXPECT_EQ(s->reserved12(1), 0.0);
    EXPECT_EQ(s->reserved13(1, 2, 3), 0);
    EXPECT_EQ(s->reserved14(1, 2), 0);
    EXPECT_EQ(s->reserved15(1), 0);
    // A format change leaves the fields as they were.
    EXPECT_EQ(s->m_SampleRate, 0.0);
    EXPECT_EQ(s->m_Channels, 2);
    EXPECT_EQ(s->m_BitsPerSample, 16);
    EXPECT_EQ(s->m_FifoBits, 32);
    EXPECT_EQ(s->m_pFifo, nullptr);
    for (int v : s->m_Reserved1)
        EXPECT_EQ(v, 0);
    for (int v : s->m_Reserved2)
        EXPECT_EQ(v, 0);
    delete s;
}
