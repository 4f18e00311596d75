#include "room/din18041.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "room/din18041_2016.h"
#include "room/din18041_limits.h"
#include "room/din18041_persons_absorption.h"
#include "tests/room/room_test_env.h"

class DIN18041 : public RoomTest {};

TEST_F(DIN18041, Edition2004TargetsAndTolerances) {
    CDIN18041 din;
    din.m_roomType = 1;
    din.m_volume = 1000.0;
    EXPECT_NEAR(CDIN18041::Tsoll(1, 1000.0), 0.97, 1e-12);
    EXPECT_NEAR(din.MaxLimit(500.0), 1.164, 1e-9);
    EXPECT_NEAR(din.MinLimit(500.0), 0.776, 1e-9);
    din.m_calcForEmptyRoom = 0;
    EXPECT_NEAR(din.MaxLimit(500.0), 1.364, 1e-9);
    EXPECT_NEAR(din.MinLimit(500.0), 0.976, 1e-9);

    const double musik = CDIN18041::Tsoll(0, 1000.0);
    CDIN18041 m;
    EXPECT_NEAR(m.MaxLimit(0, 1000.0, 60.0), 1.7 * musik, 1e-9);
    EXPECT_NEAR(m.MinLimit(0, 1000.0, 60.0), 1.2 * musik, 1e-9);
    EXPECT_NEAR(m.MaxLimit(0, 1000.0, 250.0), 1.2 * musik, 1e-9);
    EXPECT_NEAR(m.MinLimit(0, 1000.0, 250.0), 0.8 * musik, 1e-9);
    EXPECT_NEAR(m.MinLimit(0, 1000.0, 8000.0), 0.5 * musik, 1e-9);
    EXPECT_NEAR(m.MinLimit(2, 1000.0, 60.0), 0.5 * CDIN18041::Tsoll(2, 1000.0), 1e-9);
    EXPECT_EQ(CDIN18041::Tsoll(5, 1000.0), 0.0);
    EXPECT_EQ(CDIN18041::Tsoll(1, 0.0), 0.0);
    EXPECT_STREQ(m.GetRoomTypeName(4), "Sport2");
    EXPECT_STREQ(m.GetRoomTypeName(7), "");
}

TEST_F(DIN18041, Edition2016GroupsAndPersons) {
    CDIN18041_2016 a5;
    a5.m_roomType = 5;
    a5.m_volume = 20000.0;
    EXPECT_EQ(a5.Tsoll(), 2.0);

    CDIN18041_2016 b3;
    b3.m_roomGroup = CDIN18041_2016::kGroupB;
    b3.m_roomType = 2;
    b3.m_height = 2.5;
    EXPECT_NEAR(b3.RequiredAV(), 0.20, 1e-12);
    EXPECT_NEAR(b3.MaxLimit(1000.0), 0.805, 1e-9);
    EXPECT_EQ(b3.MaxLimit(125.0), 10.0);
    EXPECT_EQ(b3.GetMinLimit(1000.0), 0.0);
    EXPECT_EQ(b3.GetMinFrequency(), 250.0);
    EXPECT_EQ(b3.GetMaxFrequency(), 2000.0);
    b3.m_height = 4.0;
    EXPECT_NEAR(b3.RequiredAV(), 1.0 / (4.69 * std::log10(4.0) + 3.13), 1e-12);

    CDIN18041_2016 b1;
    b1.m_roomGroup = CDIN18041_2016::kGroupB;
    b1.m_roomType = 0;
    EXPECT_GT(b1.GetMinFrequency(), b1.GetMaxFrequency()); // empty range
    EXPECT_EQ(b1.MaxLimit(1000.0), 10.0);
    EXPECT_EQ(b1.MinLimit(1000.0), 0.0);

    CDIN18041_2016 room;
    room.m_volume = 200.0;
    room.m_personCounts[1] = 25; // seated on unupholstered chairs
    EXPECT_NEAR(room.PersonsAbsorption(1000.0), 11.25, 1e-12);
    EXPECT_EQ(CDIN18041PersonsAbsorption::BandOf(1400.0), 3);
    EXPECT_EQ(CDIN18041PersonsAbsorption::BandOf(1500.0), 4);
    EXPECT_EQ(CDIN18041PersonsAbsorption::BandOf(20000.0), 5);
    EXPECT_NEAR(room.OccupiedReverbTime(1.0, 1000.0), 1.0 / (1.0 + 11.25 / 32.0), 1e-12);
}

TEST_F(DIN18041, PersonsConversionOfTheLimits) {
    CDIN18041_2016 room; // A3 Unterricht
    room.m_volume = 200.0;
    room.m_personCounts[1] = 25;
    room.m_persons = 1;
    const double f = 1000.0;
    const double limit = room.MaxLimit(f);
    EXPECT_NEAR(room.GetMaxLimit(f), 1.0 / (1.0 / limit - 11.25 / 32.0), 1e-9);
    // The worked figure: a 1.0 s limit becomes 1.542 s.
    EXPECT_NEAR(1.0 / (1.0 - 11.25 / 32.0), 1.542, 1e-3);
    room.m_persons = 0;
    EXPECT_EQ(room.GetMaxLimit(f), limit);
    room.m_persons = 2;
    EXPECT_EQ(room.GetMaxLimit(f), limit);

    // So many persons that they alone absorb what the limit allows: the cap, never a negative time.
    room.m_persons = 1;
    room.m_personCounts[0] = 400;
    EXPECT_EQ(room.GetMaxLimit(f), 10.0);
    EXPECT_EQ(room.GetMinLimit(f), 10.0);
    room.m_roomGroup = CDIN18041_2016::kGroupB;
    room.m_roomType = 3;
    EXPECT_EQ(room.GetMinLimit(f), 0.0);
}

TEST_F(DIN18041, SelectorStoresBothEditionsAndLoadsWithDefaults) {
    const std::string path = Path("settings.cal");
    CDIN18041_limits limits;
    limits.m_version = 1;
    limits.m_show = 0;
    limits.m_din2004.m_roomType = 2;
    limits.m_din2004.m_volume = 450.0;
    limits.m_din2016.m_roomGroup = 1;
    limits.m_din2016.m_roomType = 4;
    limits.m_din2016.m_height = 2.8;
    limits.m_din2016.m_userDescription = "Kantine Nord";
    limits.m_din2016.m_personCounts[6] = 30;
    limits.Save(path.c_str(), "Wizard Reverb.DIN18041");

    CDIN18041_limits back;
    back.Load(path.c_str(), "Wizard Reverb.DIN18041");
    EXPECT_EQ(back.m_version, 1);
    EXPECT_EQ(back.m_show, 0);
    EXPECT_EQ(back.m_din2004.m_roomType, 2);
    EXPECT_EQ(back.m_din2004.m_volume, 450.0);
    EXPECT_EQ(back.m_din2016.m_roomType, 4);
    EXPECT_EQ(back.m_din2016.m_height, 2.8);
    EXPECT_STREQ(back.m_din2016.m_userDescription, "Kantine Nord");
    EXPECT_EQ(back.m_din2016.m_personCounts[6], 30);
    EXPECT_EQ(back.GetMinFrequency(), 60.0);
    EXPECT_EQ(back.GetMaxFrequency(), 8000.0);
    EXPECT_DOUBLE_EQ(back.GetMaxLimit(500.0), back.m_din2004.MaxLimit(500.0));

    // Loading resets: a section without keys gives the defaults, whatever the object held.
    back.Load(path.c_str(), "other");
    EXPECT_EQ(back.m_show, 1);
    EXPECT_EQ(back.m_version, 2);
    EXPECT_EQ(back.m_din2016.m_roomType, 3);
    EXPECT_EQ(back.m_din2016.m_volume, 2000.0);
    EXPECT_EQ(back.m_din2004.m_volume, 1000.0);
    EXPECT_EQ(back.GetMinFrequency(), 63.0);
}

TEST_F(DIN18041, HandEditedFilesGiveNoLimitOutsideTheRanges) {
    const std::string path = Path("edited.cal");
    {
        std::ofstream out(path);
        out << "[S]\nVersion=2\n[S.V2016]\nRoom group=7\nRoom type=-3\nRoom volume m3=nan\nPersons "
               "array.Cnt=99999\n"
               "Persons array.1=5\n[S.V2004]\nRoom type=9\n";
    }
    CDIN18041_limits limits;
    limits.Load(path.c_str(), "S");
    EXPECT_EQ(limits.m_din2016.m_personCounts[0], 5);
    for (double f : {63.0, 500.0, 8000.0}) {
        EXPECT_EQ(limits.GetMaxLimit(f), 0.0);
        EXPECT_EQ(limits.GetMinLimit(f), 0.0);
    }
    limits.m_version = 1;
    EXPECT_EQ(limits.GetMaxLimit(500.0), 0.0);
}
