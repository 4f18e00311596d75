#include "common/html_tables.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "tests/support/string_arrays.h"

namespace {

const std::string kStart =
    "<TABLE border=\"1\" cellpadding=\"4\" bordercolordark=\"#666666\" bordercolorlight=\"#999999\">\n";
const std::string kEnd = "</TABLE>\n";

TEST(HtmlTables, ValueTables) {
    const float a[] = {125.0f, 250.0f};
    const float b[] = {0.456f, 1.0f};
    EXPECT_EQ(HtmlTable2Values(a, b, 2, "f/Hz", "T/s").str(),
              kStart +
                  "<TR>\n <TD> f/Hz </TD> <TD> T/s </TD> \n </TR>\n"
                  "<TR>\n<TD> 125.0 </TD>\n<TD> 0.46 </TD>\n</TR>\n"
                  "<TR>\n<TD> 250.0 </TD>\n<TD> 1.00 </TD>\n</TR>\n" +
                  kEnd);
    EXPECT_EQ(HtmlTable4Values(a, b, b, a, 1, "1", "2", "3", "4").str(),
              kStart +
                  "<TR>\n <TD> 1 </TD> <TD> 2 </TD> <TD> 3 </TD> <TD> 4 </TD>\n </TR>\n"
                  "<TR>\n<TD> 125.0 </TD>\n<TD> 0.46 </TD>\n<TD> 0.46 </TD>\n<TD> 125.00 </TD>\n</TR>\n" +
                  kEnd);
    const double d[] = {63.0, 1.234};
    EXPECT_EQ(HtmlTable5Values(d, d, d, d, d, 1, "a", "b", "c", "d", "e").str(),
              kStart +
                  "<TR>\n <TD> a </TD> <TD> b </TD> <TD> c </TD> <TD> d </TD> <TD> e </TD> \n </TR>\n"
                  "<TR>\n<TD> 63.0 </TD>\n<TD> 63.00 </TD>\n<TD> 63.00 </TD>\n<TD> 63.00 </TD>\n"
                  "<TD> 63.00 </TD>\n</TR>\n" +
                  kEnd);
    EXPECT_EQ(HtmlTable2ValueRows(a, b, 2, "f", "T").str(),
              kStart +
                  "<TR>\n <TD> f </TD>\n<TD> 125.0 </TD>\n<TD> 250.0 </TD>\n</TR>\n"
                  "<TR>\n <TD> T </TD>\n<TD> 0.46 </TD>\n<TD> 1.00 </TD>\n</TR>\n" +
                  kEnd);
}

TEST(HtmlTables, EmptyValueTablesKeepTheirHeaders) {
    EXPECT_EQ(HtmlTable2Values(nullptr, nullptr, 0, "x", "y").str(),
              kStart + "<TR>\n <TD> x </TD> <TD> y </TD> \n </TR>\n" + kEnd);
    EXPECT_EQ(HtmlTable2ValueRows(nullptr, nullptr, 0, "f", "T").str(),
              kStart + "<TR>\n <TD> f </TD>\n</TR>\n<TR>\n <TD> T </TD>\n</TR>\n" + kEnd);
    EXPECT_EQ(HTML_Table(nullptr, 0).str(), kStart + kEnd);
}

TEST(HtmlTables, LimitColoursFilterAndColour) {
    const float x[] = {63, 125, 1000, 2000};
    const float y[] = {1.111f, 2.0f, 3.0f, 4.0f};
    const float z[] = {12, 81, 160, 1};
    EXPECT_EQ(HtmlTableWithLimitColours(100, 1000, x, y, z, 4, "f", "T", "err", FALSE).str(),
              kStart +
                  "<TR>\n <TD> f </TD> \n<TD> 125 </TD>\n<TD> 1000 </TD>\n\n</TR>\n\n"
                  "<TR>\n <TD> T </TD> \n<TD> 2.00 </TD>\n<TD> 3.00 </TD>\n\n</TR>\n\n"
                  "<TR>\n <TD> err </TD> \n<TD bgcolor=\"#FFFF00\" > 81 </TD>\n"
                  "<TD bgcolor=\"#FFFF00\" > 160 </TD>\n\n</TR>\n\n" +
                  kEnd);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        float z;
        BOOL warning;
        const char* attribute;
    } cases[] = {
        {12, FALSE, ""},
        {80, FALSE, ""},
        {81, FALSE, "bgcolor=\"#FFFF00\""},
        {160, FALSE, "bgcolor=\"#FFFF00\""},
        {161, FALSE, "bgcolor=\"#FF0000\""},
        {-1, FALSE, "bgcolor=\"#FF0000\""},
        {nan, FALSE, "bgcolor=\"#FF0000\""},
        {0, FALSE, ""},
        {12, TRUE, "bgcolor=\"#FF0000\""},
        {90, TRUE, "bgcolor=\"#FF0000\""},
    };
    const float one[] = {500};
    for (const auto& c : cases) {
        std::string table =
            HtmlTableWithLimitColours(0, 1000, one, one, &c.z, 1, "a", "b", "c", c.warning).str();
        std::string cell = std::string("<TD ") + c.attribute + " > ";
        EXPECT_NE(table.find("<TR>\n <TD> c </TD> \n" + cell), std::string::npos) << c.z << " " << c.warning;
    }
    const float twelve[] = {12};
    EXPECT_NE(
        HtmlTableWithLimitColours(0, 1000, one, one, twelve, 1, "a", "b", "c", FALSE).Find("<TD  > 12 </TD>"),
        -1);
}

TEST(HtmlTables, TextTables) {
    CStringArray a = MakeStringArray({"1", "2"});
    CStringArray b = MakeStringArray({"x", "y"});
    CStringArray c = MakeStringArray({"p"}); // shorter than the first: empty cell
    EXPECT_EQ(HtmlTable2Texts(a, b, "n", "v").str(),
              kStart +
                  "<TR>\n <TD> n </TD> <TD> v </TD> \n </TR>\n"
                  "<TR>\n<TD> 1 </TD>\n<TD> x </TD>\n</TR>\n<TR>\n<TD> 2 </TD>\n<TD> y </TD>\n</TR>\n" +
                  kEnd);
    EXPECT_EQ(HtmlTable2Texts(a, b, "", "v").str(),
              kStart + "<TR>\n<TD> 1 </TD>\n<TD> x </TD>\n</TR>\n<TR>\n<TD> 2 </TD>\n<TD> y </TD>\n</TR>\n" +
                  kEnd);
    EXPECT_EQ(HtmlTable3Texts(a, b, c, "n", "v", "").str(),
              kStart +
                  "<TR>\n <TD> n </TD> <TD> v </TD> <TD>  </TD> \n </TR>\n"
                  "<TR>\n<TD> 1 </TD>\n<TD> x </TD>\n<TD> p </TD>\n</TR>\n"
                  "<TR>\n<TD> 2 </TD>\n<TD> y </TD>\n<TD>  </TD>\n</TR>\n" +
                  kEnd);
    EXPECT_EQ(HtmlTable3Texts(a, b, c, "n", "", "z").Find("<TD> n </TD>"), -1);
    CStringArray none;
    EXPECT_EQ(HtmlTable4Texts(none, none, none, none, "1", "", "<b>3</b>", "4").str(),
              kStart + "<TR>\n<TD> 1 </TD>\n<TD>  </TD>\n<TD> <b>3</b> </TD>\n<TD> 4 </TD>\n</TR>\n" + kEnd);
    EXPECT_EQ(HtmlTable4Texts(c, c, c, c, "1", "2", "3", "4").str(),
              kStart +
                  "<TR>\n<TD> 1 </TD>\n<TD> 2 </TD>\n<TD> 3 </TD>\n<TD> 4 </TD>\n</TR>\n"
                  "<TR>\n<TD> p </TD>\n<TD> p </TD>\n<TD> p </TD>\n<TD> p </TD>\n</TR>\n" +
                  kEnd);
}

TEST(HtmlTables, TableOfLines) {
    CStringArray lines[3] = {MakeStringArray({"a", "b"}), MakeStringArray({"c", "d", "extra"}),
                             MakeStringArray({"e"})};
    EXPECT_EQ(HTML_Table(lines, 3).str(),
              kStart +
                  "<TR>\n<TD> a </TD>\n<TD> b </TD>\n</TR>\n<TR>\n<TD> c </TD>\n<TD> d </TD>\n</TR>\n"
                  "<TR>\n<TD> e </TD>\n<TD>  </TD>\n</TR>\n" +
                  kEnd);
}

} // namespace
