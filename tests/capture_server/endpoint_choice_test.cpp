#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_server/endpoint_choice.h"
#include "tests/capture_server/console_capture.h"
#include "tests/capture_server/test_endpoints.h"

namespace {

std::vector<QvxCaptureEndpoint> Devices() {
    return {TestEndpoint("pulse", "PulseAudio Sound Server", "PulseAudio"),
            TestEndpoint("hw:CARD=Head,DEV=0", "USB Headset Microphone", "Headset"),
            TestEndpoint("hw:CARD=Mic,DEV=0", "Measurement Microphone", "Ultra-Mic")};
}

} // namespace

TEST(EndpointChoice, TypedNumbersChooseARoleOrADevice) {
    ScopedTestEndpoints devices(Devices());
    struct Case {
        std::string typed;
        bool ok;
        std::string id;
        int role;
        bool isDefault;
    } cases[] = {
        {"0", true, "pulse", CAPTOREL_ROLE_CONSOLE, true},
        {"1", true, "pulse", CAPTOREL_ROLE_COMMUNICATIONS, true},
        {"2", true, "pulse", CAPTOREL_ROLE_MULTIMEDIA, true},
        {"4", true, "hw:CARD=Head,DEV=0", CAPTOREL_ROLE_CONSOLE, false},
        {"0x1", true, "pulse", CAPTOREL_ROLE_COMMUNICATIONS, true},
        {"5", true, "hw:CARD=Mic,DEV=0", CAPTOREL_ROLE_CONSOLE, false},
    };
    for (const Case& c : cases) {
        ConsoleCapture console({c.typed});
        CEndpointChoice choice;
        EXPECT_EQ(chooseEndpoint("", "", 0, 0, 0, &choice), c.ok) << c.typed;
        EXPECT_EQ(choice.endpoint.id, c.id) << c.typed;
        EXPECT_EQ(choice.role, c.role) << c.typed;
        EXPECT_EQ(choice.isDefault, c.isDefault) << c.typed;
        std::string out = console.text();
        EXPECT_EQ(out.rfind("Select an output device:\n    0:  Default Console Device\n"
                            "    1:  Default Communications Device\n    2:  Default Multimedia Device\n",
                            0),
                  0u);
        EXPECT_NE(out.find("    4:'USB Headset Microphone'\n"), std::string::npos);
        EXPECT_NE(out.find("    4:'Headset'\n"), std::string::npos);
        EXPECT_NE(out.find("-- Properties (7) --\n#0:\nPKEY_Device_FriendlyName: VT_LPWSTR PulseAudio Sound Server\n"),
                  std::string::npos);
    }
}

TEST(EndpointChoice, WhatIsNoDeviceNumberFails) {
    ScopedTestEndpoints devices(Devices());
    struct Case {
        std::string typed, message;
    } cases[] = {{"", "unrecognized device index: \n"},
                 {"x", "unrecognized device index: x\n"},
                 {"-1", "unrecognized device index: -1\n"},
                 {"6", "Unable to retrieve device 3: 80070057\n"}};
    for (const Case& c : cases) {
        ConsoleCapture console({c.typed});
        CEndpointChoice choice;
        EXPECT_FALSE(chooseEndpoint("", "", 0, 0, 0, &choice)) << c.typed;
        EXPECT_TRUE(console.contains(c.message)) << console.text();
    }
    ConsoleCapture closed; // the input has ended
    CEndpointChoice choice;
    EXPECT_FALSE(chooseEndpoint("", "", 0, 0, 0, &choice));
    EXPECT_TRUE(closed.contains("unrecognized device index: \n"));
}

TEST(EndpointChoice, ASubstringIsMatchedCaseSensitivelyInBothNames) {
    ScopedTestEndpoints devices(Devices());
    {
        ConsoleCapture console;
        CEndpointChoice choice;
        ASSERT_TRUE(chooseEndpoint("Microphone", "", 0, 0, 1, &choice)); // a match wins over the role
        EXPECT_EQ(choice.endpoint.id, "hw:CARD=Head,DEV=0");
        EXPECT_FALSE(choice.isDefault);
        EXPECT_TRUE(console.contains("    1:'Headset'\n#3:\nPKEY_Device_DeviceDesc: VT_LPWSTR USB Headset Microphone\n"
                                     "    1:'USB Headset Microphone'\n"));
    }
    {
        ConsoleCapture console;
        CEndpointChoice choice;
        ASSERT_TRUE(chooseEndpoint("Ultra", "", 0, 0, 0, &choice)); // the interface's name
        EXPECT_EQ(choice.endpoint.id, "hw:CARD=Mic,DEV=0");
    }
    for (const char* none : {"mic", "Nothing"}) {
        ConsoleCapture console;
        CEndpointChoice choice;
        EXPECT_FALSE(chooseEndpoint(none, "", 0, 0, 0, &choice));
        std::string out = console.text();
        for (const char* line : {"    0:'PulseAudio'\n", "    0:'PulseAudio Sound Server'\n", "    1:'Headset'\n",
                                 "    1:'USB Headset Microphone'\n", "    2:'Ultra-Mic'\n",
                                 "    2:'Measurement Microphone'\n", "Unable to retrieve device -1: 80070490\n"})
            EXPECT_NE(out.find(line), std::string::npos) << line;
    }
}

TEST(EndpointChoice, AnIdReplacesASubstringMatchAndARoleGivesTheDefault) {
    ScopedTestEndpoints devices(Devices());
    ConsoleCapture console;
    CEndpointChoice choice;
    ASSERT_TRUE(chooseEndpoint("Head", "hw:CARD=Mic,DEV=0", 0, 0, 0, &choice));
    EXPECT_EQ(choice.endpoint.id, "hw:CARD=Mic,DEV=0");
    EXPECT_FALSE(chooseEndpoint("", "hw:CARD=None,DEV=0", 0, 0, 0, &choice));
    EXPECT_TRUE(console.contains("Unable to get endpoint for endpoint hw:CARD=None,DEV=0: 80070490\n"));
    ASSERT_TRUE(chooseEndpoint("", "", 0, 1, 0, &choice));
    EXPECT_EQ(choice.role, CAPTOREL_ROLE_COMMUNICATIONS);
    EXPECT_EQ(choice.endpoint.id, "pulse");
}

TEST(EndpointChoice, NamesThatAreNoTextAreUnknown) {
    QvxCaptureEndpoint odd = TestEndpoint("odd", "Odd", "Card");
    odd.properties[0].type = QVX_PROP_UI4;
    odd.properties[0].ui4 = 7;
    odd.properties[1].text = std::string(300, 'n');
    odd.properties[3].type = QVX_PROP_BLOB;
    std::vector<QvxCaptureEndpoint> list{odd};
    ConsoleCapture console;
    std::string name;
    ASSERT_TRUE(getEndpointName(list, 0, 1, &name));
    EXPECT_EQ(name, "Unknown");
    ASSERT_TRUE(getEndpointName(list, 0, 0, &name));
    EXPECT_EQ(name, std::string(127, 'n'));
    std::string fourth = "x";
    ASSERT_TRUE(getFourthProperty(list, 0, &fourth));
    EXPECT_EQ(fourth, "");
    EXPECT_FALSE(getEndpointName(list, 1, 1, &name));
    EXPECT_FALSE(getFourthProperty(list, -1, &fourth));
    EXPECT_TRUE(console.contains("#0:\nPKEY_Device_FriendlyName: VT_UI4 7\n"));
}

TEST(EndpointChoice, TheLayerListsItsOwnDevicesWithTheDescriptionFourth) {
    std::vector<QvxCaptureEndpoint> list = QvxCaptureEndpoints();
    ASSERT_FALSE(list.empty()); // at least the loopback device
    bool loop = false;
    for (const auto& e : list) {
        ASSERT_GT(e.properties.size(), 4u);
        EXPECT_EQ(e.properties[3].type, QVX_PROP_TEXT);
        EXPECT_EQ(e.properties[3].text, e.description);
        EXPECT_TRUE(e.properties[4].key == QVX_PKEY_DeviceFormat);
        EXPECT_NE(e.id.rfind("plughw", 0), 0u);
        loop = loop || e.id == "Loopback";
    }
    EXPECT_TRUE(loop);
    QvxCaptureEndpoint d;
    EXPECT_TRUE(QvxDefaultCaptureEndpoint(&d));
}
