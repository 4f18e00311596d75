/*
 * Checks how the protocol and the block values are written to ini files and read back, and how the
 * protocol appears in an HTML report. The prefix passed to save and load selects the section, so
 * several sets can share one file. The event and measurement parts are stored and loaded
 * independently, and a load leaves the fields it finds no section for as they were.
 */
#include "logging/din15905_protocol.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/html_writer.h"
#include "common/ini_reader.h"
#include "logging/din15905_block.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// Begin and date can be relied on to be equal only if one clock reading feeds them all; separate
// readings could fall on either side of a second.
TEST(Din15905ProtocolTest, ConstructionReadsTheClockOnce) {
    const CDIN15905_protocol p;
    EXPECT_EQ(p.m_eventDate.GetTime(), p.m_eventBegin.GetTime());
    EXPECT_EQ(p.m_eventBegin.GetTime(), p.m_measurementBegin.GetTime());
    EXPECT_EQ(p.m_eventEnd.GetTime() - p.m_eventBegin.GetTime(), 3600);
    EXPECT_EQ(p.m_measurementEnd.GetTime() - p.m_measurementBegin.GetTime(), 3600);
    EXPECT_EQ(p.m_K1, 0.0);
    // Two fresh ids may coincide by chance, so up to five pairs are tried and one difference is
    // enough.
    bool differ = false;
    for (int i = 0; i < 5 && !differ; ++i)
        differ = CDIN15905_protocol().m_id != CDIN15905_protocol().m_id;
    EXPECT_TRUE(differ);
}

TEST(Din15905ProtocolTest, SectionNamesAndKeyOrder) {
    TempDir dir("din_sections");
    const CString file = dir.file("p.ini").c_str();
    CDIN15905_protocol p;
    p.m_place = "Halle 3";
    p.m_K1 = 11.0;
    p.saveEvent(file, "");
    p.saveMeasurement(file, "");
    CDIN15905_block b;
    b.m_duration = 1800.0;
    b.save(file, "");
    // The same block goes into the same file twice: an empty prefix gives the bare section name,
    // while "X" is joined to it with a dot.
    b.save(file, "X");
    const std::string text = ReadFile(file.GetString());
    EXPECT_NE(text.find("[Veranstaltung]"), std::string::npos);
    EXPECT_NE(text.find("[Messung]"), std::string::npos);
    EXPECT_NE(text.find("[DIN15905Block]"), std::string::npos);
    EXPECT_NE(text.find("[X.DIN15905Block]"), std::string::npos);
    // Event keys in their order: Ort, ID, Name, Datum.Year ...
    const size_t ort = text.find("Ort="), id = text.find("ID="), name = text.find("Name="),
                 year = text.find("Datum.Year=");
    EXPECT_LT(ort, id);
    EXPECT_LT(id, name);
    EXPECT_LT(name, year);
    const size_t firm = text.find("Messdurchfuehrung="), pa = text.find("Typ der PA="), k2 = text.find("K2=");
    EXPECT_LT(firm, pa);
    EXPECT_LT(pa, k2);
    // Corrections are written with twelve decimals.
    EXPECT_NE(text.find("K1=11.000000000000"), std::string::npos);
}

TEST(Din15905ProtocolTest, EventAndMeasurementPartsLoadSeparately) {
    TempDir dir("din_parts");
    const CString file = dir.file("p.ini").c_str();
    CDIN15905_protocol saved;
    saved.m_place = "Open air";
    saved.m_firm = "Acoustics Ltd";
    saved.m_K2 = 10.7;
    saved.saveEvent(file, "S.DIN15905");
    saved.saveMeasurement(file, "S.DIN15905");

    CDIN15905_protocol eventOnly;
    // A marker that the file does not contain, showing that loading the event part leaves the
    // measurement fields alone.
    eventOnly.m_firm = "kept";
    eventOnly.loadEvent(file, "S.DIN15905");
    EXPECT_EQ(eventOnly.m_place, "Open air");
    EXPECT_EQ(eventOnly.m_id, saved.m_id);
    EXPECT_EQ(eventOnly.m_firm, "kept");
    EXPECT_EQ(eventOnly.m_eventEnd.GetTime(), saved.m_eventEnd.GetTime());

    CDIN15905_protocol measurementOnly;
    // The id belongs to the event part and differs between objects, so it is noted before the load
    // to prove that the load did not replace it.
    const int id = measurementOnly.m_id;
    measurementOnly.loadMeasurement(file, "S.DIN15905");
    EXPECT_EQ(measurementOnly.m_firm, "Acoustics Ltd");
    EXPECT_EQ(measurementOnly.m_K2, 10.7);
    EXPECT_EQ(measurementOnly.m_id, id);
    EXPECT_TRUE(measurementOnly.m_place.IsEmpty());

    // A wrong prefix changes nothing.
    CDIN15905_protocol untouched;
    untouched.m_place = "here";
    untouched.loadEvent(file, "T");
    EXPECT_EQ(untouched.m_place, "here");
}

TEST(Din15905ProtocolTest, HtmlSectionsFormatCorrectionsAndEscapeTypedText) {
    TempDir dir("din_html");
    CHtmlWriter page;
    page.m_path = dir.file("r.html").c_str();
    ASSERT_EQ(page.Open(), 1);
    CDIN15905_protocol p;
    p.m_place = "Hall <A> & B";
    p.m_K1 = 11.0;
    // Corrections are shown with one decimal and their sign: -10.74 becomes "-10.7dB" and 11
    // becomes "11.0dB".
    p.m_K2 = -10.74;
    p.m_id = 4711;
    EXPECT_EQ(p.writeEventHtml(page), 0);
    EXPECT_EQ(p.writeMeasurementHtml(page), 0);
    // Closed before it is read back, so that the whole page is in the file.
    page.Close();
    const std::string html = ReadFile(page.m_path.GetString());
    EXPECT_NE(html.find("Informationen zur Veranstaltung"), std::string::npos);
    EXPECT_NE(html.find("Veranstaltungsort   :   Hall &lt;A&gt; &amp; B"), std::string::npos);
    EXPECT_EQ(html.find("<A>"), std::string::npos);
    EXPECT_NE(html.find("K1   :   11.0dB"), std::string::npos);
    EXPECT_NE(html.find("K2   :   -10.7dB"), std::string::npos);
    EXPECT_NE(html.find("ID   :   4711"), std::string::npos);
    EXPECT_LT(html.find("Informationen zur Veranstaltung"), html.find("Informationen zur Messung"));
    EXPECT_LT(html.find("Messgerät Seriennummer"), html.find("Kalibriergerät Seriennummer"));
}

TEST(Din15905BlockTest, RoundTripAndMissingKeys) {
    TempDir dir("din_block");
    const CString file = dir.file("b.ini").c_str();
    CDIN15905_block b;
    b.m_start = CTime(2024, 5, 1, 20, 0, 0);
    b.m_duration = 1800.0;
    // 0.25 and 12.5 are exact in binary, so they can be compared for equality after the trip
    // through text.
    b.m_LeqA = 0.25;
    b.m_PeakC = 12.5;
    b.save(file, " info.DIN15905");
    CDIN15905_block back;
    back.load(file, " info.DIN15905");
    EXPECT_EQ(back.m_start.GetTime(), b.m_start.GetTime());
    EXPECT_EQ(back.m_LeqA, 0.25);
    EXPECT_EQ(back.m_PeakC, 12.5);
    // The file holds only the section with the " info.DIN15905" prefix. Loading with an empty
    // prefix finds nothing, and the duration stays at 5.0.
    CDIN15905_block other;
    other.m_duration = 5.0;
    other.load(file, "");
    EXPECT_EQ(other.m_duration, 5.0);
}

} // namespace
