/*
 * Checks how command lines become options, without starting the program. Parse() puts a program
 * name in front of the switches, runs the parser and returns its verdict, its message and the
 * filled options together. The tests cover the number forms a port may take, the matching of
 * switch names, values that are missing or empty, and the usage text. Too many role choices are
 * not a parse error; they are only counted, for the caller to judge.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture_server/captorel_options.h"

namespace {

struct Parsed {
    bool ok;
    std::string message;
    CCaptorelOptions o;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "captorel");
    Parsed p;
    p.ok = p.o.parse(args, &p.message);
    return p;
}

} // namespace

TEST(CaptorelOptions, PortValues) {
    // Numbers follow C notation: 0x7531 is 30001 and 010 is octal 8. A trailing blank is allowed,
    // a trailing letter is not, and 0, -5 and 70000 are refused as ports. An empty value after the
    // colon is a bad number, whereas no value at all gives the other message.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int port;
        std::string message;
    } cases[] = {
        {{}, true, 50060, ""},
        {{"-port:0"}, false, 0, "Command line switch port expected an integer value, received 0"},
        {{"-port", "50061x"}, false, 0, "Command line switch port expected an integer value, received 50061x"},
        {{"-port", "0x7531"}, true, 30001, ""},
        {{"-port:010"}, true, 8, ""},
        {{"-port", "70000"}, false, 0, "Command line switch port expected an integer value, received 70000"},
        {{"-port", "4294967295"}, false, 0, "Command line switch port expected an integer value, received 4294967295"},
        {{"-port", "-5"}, false, 0, "Command line switch port expected an integer value, received -5"},
        {{"-port", "50062 "}, true, 50062, ""},
        {{"-port:"}, false, 0, "Command line switch port expected an integer value, received "},
        {{"-port"}, false, 0, "Invalid command line argument parsing option port\n"},
        {{"/PORT:1234"}, true, 1234, ""},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.ok, c.ok) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(p.message, c.message);
        // The port is compared only after a successful parse; the 0 in failing cases is a filler.
        if (c.ok) {
            EXPECT_EQ(p.o.m_port, c.port);
        }
    }
}

TEST(CaptorelOptions, SwitchesMatchWithoutCaseOverTheirNamesLength) {
    Parsed a = Parse({"/Multimedia"});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.o.m_multimedia, 1);
    Parsed b = Parse({"-MULTIMEDIA"});
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.o.m_multimedia, 1);
    EXPECT_EQ(b.o.m_noMmcss, 0);
    // The whole name must match: -m does not select -multimedia, and -mm below is neither.
    Parsed m = Parse({"-m"});
    EXPECT_EQ(m.o.m_noMmcss, 1);
    EXPECT_EQ(m.o.m_multimedia, 0);
    Parsed two = Parse({"-multimedia", "-console"});
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.o.roleChoices(), 2);
    // An endpoint with an id counts as a choice beside the role switches.
    EXPECT_EQ(Parse({"-console", "-endpoint:pulse"}).o.roleChoices(), 2);
    Parsed x = Parse({"-x"});
    EXPECT_FALSE(x.ok);
    EXPECT_EQ(x.message, "unrecognized switch: -x");
    Parsed longer = Parse({"-mm"});
    EXPECT_FALSE(longer.ok);
    EXPECT_EQ(longer.message, "unrecognized switch: -mm");
    // A word without a leading dash or slash is skipped and does not become the device name.
    Parsed plain = Parse({"Mic"});
    EXPECT_TRUE(plain.ok);
    EXPECT_TRUE(plain.o.m_deviceSubstring.IsEmpty());
    EXPECT_EQ(Parse({"-?"}).o.m_help, 1);
    EXPECT_EQ(Parse({"/H"}).o.m_help, 1);
}

TEST(CaptorelOptions, TextValues) {
    // The next argument is a switch, so -endpoint takes no value from it: it is marked as given,
    // its id stays empty and it does not count as a choice.
    Parsed p = Parse({"-endpoint", "-dev", "Mic"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.o.m_endpointGiven);
    EXPECT_TRUE(p.o.m_endpointId.IsEmpty());
    EXPECT_EQ(p.o.m_deviceSubstring, "Mic");
    EXPECT_EQ(p.o.roleChoices(), 0);
    Parsed last = Parse({"-endpoint"});
    EXPECT_TRUE(last.ok);
    Parsed id = Parse({"-endpoint", "hw:CARD=USB,DEV=0", "-DC:Head"});
    EXPECT_EQ(id.o.m_endpointId, "hw:CARD=USB,DEV=0");
    EXPECT_EQ(id.o.m_deviceSubstring, "Head");
    // Unlike -endpoint, -DC cannot do without a value.
    Parsed dc = Parse({"-DC"});
    EXPECT_FALSE(dc.ok);
    EXPECT_EQ(dc.message, "Invalid command line argument parsing option DC\n");
    // The path starts with a slash, which also introduces switches, yet it is taken as the value.
    Parsed palvex = Parse({"-palvex", "/opt/palvex/palvex.exe", "-dev:"});
    EXPECT_EQ(palvex.o.m_palvexPath, "/opt/palvex/palvex.exe");
    EXPECT_TRUE(palvex.o.m_deviceSubstring.IsEmpty());
}

TEST(CaptorelOptions, TheUsageNamesEverySwitch) {
    std::string u = CCaptorelOptions::usage("/usr/bin/captorel");
    EXPECT_EQ(u.rfind("Usage: /usr/bin/captorel [-/][Switch][:][Value]\n\nWhere Switch is one of the following: \n", 0),
              0u);
    int lines = 0;
    // A switch's line starts with four blanks and a dash; searching on from p + 1 finds the next
    // one. A new switch changes the expected count.
    for (size_t p = u.find("\n    -"); p != std::string::npos; p = u.find("\n    -", p + 1))
        ++lines;
    EXPECT_EQ(lines, 11);
    EXPECT_NE(u.find("    -palvex: Palvex full path\n"), std::string::npos);
    EXPECT_NE(u.find("    -?: Print this help\n"), std::string::npos);
}
