/*
 * Renders the vibration heading into a page in a temporary folder and checks the text read back:
 * the title first, then the operating mode, then the sensor's sensitivity with its unit. Each case
 * fills the settings of a new CSPL_Statistics_data, and Heading() turns them into HTML.
 */
#include "logging/write_vibration_heading.h"

#include <gtest/gtest.h>

#include <string>

#include "common/html_writer.h"
#include "logging/spl_statistics_data.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// The page is closed before it is read back, so that the file is complete by then.
std::string Heading(const CSPL_Statistics_data& data) {
    TempDir dir("vibro_heading");
    CHtmlWriter page;
    page.m_path = dir.file("r.htm").c_str();
    EXPECT_EQ(page.Open(), 1);
    writeVibrationHeading(page, data);
    page.Close();
    return ReadFile(page.m_path.GetString());
}

} // namespace

TEST(WriteVibrationHeadingTest, ModeAndSensorOfTheMeasurement) {
    GetLangString(1000024);
    const struct {
        // volt and accel select the two halves of the unit: 0 and 0 give mV/(m/s²), while 2 and 4
        // leave their halves empty.
        int mode, volt, accel;
        // Shown with two decimals, so 1.234 becomes 1.23.
        double sensitivity;
        const char* sensor;
    } cases[] = {
        {0, 0, 0, 100.0, "Sensor: 100.00mV/(m/s\xC2\xB2)"},
        {1, 1, 1, 1.234, "Sensor: 1.23V/(g)"},
        {2, 0, 3, 10.0, "Sensor: 10.00mV/(mm/s\xC2\xB2)"},
        {0, 2, 4, 5.0, "Sensor: 5.00/()"},
    };
    for (const auto& k : cases) {
        CSPL_Statistics_data data;
        data.m_vibroSettings.m_nIntegrationMode = k.mode;
        data.m_vibroSettings.m_nSensitivityUnitVolt = k.volt;
        data.m_vibroSettings.m_nSensitivityUnitA = k.accel;
        data.m_vibroSettings.m_dSensitivityUser = k.sensitivity;
        const std::string html = Heading(data);
        const std::string h2 = std::string("<h2>") + GetLangString(1000024).GetString() + "</h2>";
        const std::string mode =
            std::string("Betriebsart: ") + data.m_vibroSettings.getModeText(k.mode).GetString() + "\n<BR>";
        EXPECT_NE(html.find(h2), std::string::npos) << html;
        EXPECT_NE(html.find(mode), std::string::npos) << html;
        EXPECT_NE(html.find(std::string(k.sensor) + "\n<BR>\n<BR>"), std::string::npos) << html;
        EXPECT_LT(html.find(h2), html.find(mode));
        EXPECT_LT(html.find(mode), html.find(k.sensor));
    }
}
