#include "settings/view_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "plot/styles/curve_label.h"
#include "plot/styles/named_colors.h"
#include "plot/styles/plot_text_element.h"
#include "tests/settings/archive_util.h"

namespace {

std::unique_ptr<CViewSettings> Make() {
    return std::make_unique<CViewSettings>();
}

Bytes Store(CViewSettings& s) {
    return StoreBytes([&](CArchive& ar) { s.Serialize(ar); });
}

bool Load(const Bytes& bytes, CViewSettings& s) {
    return LoadBytes(bytes, [&](CArchive& ar) { s.Serialize(ar); });
}

int CountTag(const CPlotElementList& list, int tag) {
    int n = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        n += list.GetElement(i)->m_tag == tag;
    return n;
}

// Offset of the closing part (line-style count, styles, reserved count, reserved values) in a record
// whose statistic line styles are those of `s`.
size_t TailOffset(CViewSettings& s, const Bytes& record) {
    Bytes styles = StoreBytes([&](CArchive& ar) {
        for (CLineStyle& l : s.statLineStyles)
            l.Serialize(ar);
    });
    return record.size() - (4 + CViewSettings::kReservedCount * 4) - styles.size() - 4;
}

void Put32(Bytes& b, size_t at, int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

} // namespace

TEST(ViewSettings, DefaultsInsideTheChannelOverlayAndStatisticRecords) {
    auto s = Make();
    for (int i : {0, 1, 63}) {
        const Cchannel_settings& c = s->channels.get(i);
        EXPECT_EQ(c.inputChannel, i);
        EXPECT_EQ(c.active, 1);
        EXPECT_EQ(c.lineStyle.m_width, 2);
        EXPECT_EQ(c.lineStyle.m_colorIndex, FindNearestColorIndex(s->colors.GetColor(64 + i)));
        EXPECT_EQ(c.lineStyle.m_label, GetCurveLabel(i, 0));
        EXPECT_EQ(c.dspOperation.firstCurve, i);
        const CLineStyle& o = s->overlays[i].lineStyle;
        EXPECT_EQ(o.m_width, 2);
        EXPECT_EQ(o.m_label, GetCurveLabel(i, 2));
        EXPECT_EQ(o.m_colorIndex, FindNearestColorIndex(s->colors.GetColor(256 + i)));
    }
    EXPECT_EQ(s->channels.get(0).lineStyle.m_label, "Ch#1");
    EXPECT_EQ(s->statLineStyles[0].m_label, "MAX");
    EXPECT_EQ(s->statLineStyles[2].m_label, "AVG");
    EXPECT_EQ(s->timeWeighting, 3);
    EXPECT_EQ(s->printAnnotation, "Vexmora\r\nPrint annotations");
    EXPECT_EQ(s->ownerView, nullptr);
    EXPECT_EQ(s->levelSweep.stopFrequency, 5000.0);
}

TEST(ViewSettings, DecayFactorsOfTheDefaults) {
    auto s = Make();
    EXPECT_DOUBLE_EQ(s->peakDecayFactor, 1.0);
    EXPECT_NEAR(s->barDecayFactor, std::pow(10.0, -0.3), 1e-12);
    EXPECT_NEAR(CViewSettings::DecayFactor(30.0, 1000), 1e-3, 1e-15);
}

TEST(ViewSettings, RoundTripKeepsStoredMembersAndLeavesUnstoredOnes) {
    auto w = Make();
    w->printAnnotations = 0;
    w->printAnnotation = "a\r\nb";
    w->windowTitle = "Room 2";
    w->barGraph = 1;
    w->bandFraction = 3;
    w->barsPerOctave = 12;
    w->peakHold = 0;
    w->spectrogram = 1;
    w->levelView = 2;
    w->mathFunction = 1;
    w->mathMode = 2;
    w->refreshMs = 250;
    w->barDecay = 40.0;
    w->barDecayFactor = 0.5;
    w->peakDecay = 20.0;
    w->peakDecayFactor = 0.25;
    w->thdPlotPercent = 1;
    w->maxHarmonics = 9;
    w->harmonicsMask = 1;
    w->thdMarking = 1;
    w->reservedWord = 77;
    w->statLineStyles[1].m_width = 4;
    w->vectorscope.decay = 0.5;
    w->overlays[5].name = "ov";
    w->dynamicOverlays[5].frequency = 250.0;
    w->paramViews[2].channel = 3;
    w->channels.get(7).scaleDb = -3.5;
    w->axes[1000].yMax = 42.0;
    w->frameWindow.rect = {1, 2, 3, 4};
    w->measWindow1.rect = {10, 20, 30, 40};
    w->measWindow2.rect = {5, 6, 7, 8};
    // Members the record does not hold.
    w->timeWeighting = 1;
    w->resultCount = 4;
    w->jetColor = 0;
    w->imdFrequency1 = 70.0;
    w->sampleRate = 48000.0;

    const Bytes bytes = Store(*w);
    auto r = Make();
    r->jetColor = 5; // an unstored member keeps its value
    ASSERT_TRUE(Load(bytes, *r));
    EXPECT_EQ(r->printAnnotations, 0);
    EXPECT_EQ(r->printAnnotation, "a\r\nb");
    EXPECT_EQ(r->windowTitle, "Room 2");
    EXPECT_EQ(r->barGraph, 1);
    EXPECT_EQ(r->bandFraction, 3);
    EXPECT_EQ(r->barsPerOctave, 12);
    EXPECT_EQ(r->peakHold, 0);
    EXPECT_EQ(r->spectrogram, 1);
    EXPECT_EQ(r->levelView, 2);
    EXPECT_EQ(r->mathFunction, 1);
    EXPECT_EQ(r->mathMode, 2);
    EXPECT_EQ(r->refreshMs, 250);
    EXPECT_EQ(r->barDecay, 40.0);
    EXPECT_EQ(r->barDecayFactor, 0.5);
    EXPECT_EQ(r->peakDecay, 20.0);
    EXPECT_EQ(r->peakDecayFactor, 0.25);
    EXPECT_EQ(r->thdPlotPercent, 1);
    EXPECT_EQ(r->maxHarmonics, 9);
    EXPECT_EQ(r->harmonicsMask, 1);
    EXPECT_EQ(r->thdMarking, 1);
    EXPECT_EQ(r->reservedWord, 77);
    EXPECT_EQ(r->statLineStyles[1].m_width, 4);
    EXPECT_EQ(r->vectorscope.decay, 0.5);
    EXPECT_EQ(r->overlays[5].name, "ov");
    EXPECT_EQ(r->dynamicOverlays[5].frequency, 250.0);
    EXPECT_EQ(r->paramViews[2].channel, 3);
    EXPECT_EQ(r->channels.get(7).scaleDb, -3.5);
    EXPECT_EQ(r->axes[1000].yMax, 42.0);
    EXPECT_EQ(r->frameWindow.rect.right, 3);
    EXPECT_EQ(r->measWindow1.rect.right, 30);
    EXPECT_EQ(r->measWindow2.rect.right, 7);
    EXPECT_EQ(r->timeWeighting, 3);
    EXPECT_EQ(r->resultCount, 0);
    EXPECT_EQ(r->jetColor, 5);
    EXPECT_EQ(r->imdFrequency1, 60.0);
    EXPECT_EQ(r->sampleRate, -1.0);
    EXPECT_EQ(Store(*r), bytes);
}

TEST(ViewSettings, SecondWindowPlacementComesBeforeTheFirst) {
    auto w = Make();
    w->measWindow1.rect = {111, 0, 0, 0};
    w->measWindow2.rect = {222, 0, 0, 0};
    const Bytes bytes = Store(*w);
    Bytes first = StoreBytes([&](CArchive& ar) { w->measWindow1.Serialize(ar); });
    Bytes second = StoreBytes([&](CArchive& ar) { w->measWindow2.Serialize(ar); });
    auto at = [&](const Bytes& needle) {
        return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) - bytes.begin();
    };
    EXPECT_LT(at(second), at(first));
}

TEST(ViewSettings, MaximumHarmonicsAreWrittenBeforeTheMask) {
    auto w = Make();
    w->thdPlotPercent = 123457;
    w->reservedWord = 987654;
    const Bytes bytes = Store(*w);
    Bytes step11;
    for (uint32_t v : {123457u, 5u, 3u, 0u, 987654u}) {
        Bytes b = Le32(v);
        step11.insert(step11.end(), b.begin(), b.end());
    }
    auto it = std::search(bytes.begin(), bytes.end(), step11.begin(), step11.end());
    ASSERT_NE(it, bytes.end());
    // A reader that takes the mask first gets mask 5 and 3 harmonics.
    int32_t mask = 0, harmonics = 0;
    std::memcpy(&mask, &*(it + 4), 4);
    std::memcpy(&harmonics, &*(it + 8), 4);
    EXPECT_EQ(mask, 5);
    EXPECT_EQ(harmonics, 3);
}

TEST(ViewSettings, ParameterWindowLabelsTravelAsTaggedTexts) {
    auto w = Make();
    w->paramViews[1].label = "L1";
    // Window 3's label is empty when written: its element is made with an empty text.
    Bytes bytes = Store(*w);
    EXPECT_EQ(CountTag(w->annotations, 450003), 1);
    auto r = Make();
    r->paramViews[3].label = "before";
    ASSERT_TRUE(Load(bytes, *r));
    EXPECT_EQ(r->paramViews[1].label, "L1");
    EXPECT_EQ(r->paramViews[3].label, "");

    // Storing again adds no second element; a label edited after the first save is stored.
    w->paramViews[1].label = "changed";
    w->paramViews[3].label = "Leq A";
    bytes = Store(*w);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(CountTag(w->annotations, 450000 + i), 1) << i;
    ASSERT_TRUE(Load(bytes, *r));
    EXPECT_EQ(r->paramViews[1].label, "changed");
    EXPECT_EQ(r->paramViews[3].label, "Leq A");

    auto* e = dynamic_cast<CPlotTextElement*>(r->annotations.FindByTag(450003));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_label, "Leq A");
}

TEST(ViewSettings, ClosingCountsFromTheFileAreChecked) {
    auto w = Make();
    const Bytes good = Store(*w);
    const size_t tail = TailOffset(*w, good);
    {
        Bytes b = good;
        int32_t c = 0;
        std::memcpy(&c, &b[tail], 4);
        ASSERT_EQ(c, 3);
    }
    struct Case {
        int32_t styles;
        int32_t reservedDelta; // added to the reserved count
        bool ok;
    } cases[] = {{3, 0, true},  {4, 0, false},    {-1, 0, false},
                 {3, 1, false}, {3, -300, false}, {3, 1 << 28, false}};
    for (const Case& c : cases) {
        Bytes b = good;
        Put32(b, tail, c.styles);
        const size_t reservedAt = b.size() - 4 - CViewSettings::kReservedCount * 4;
        Put32(b, reservedAt, CViewSettings::kReservedCount + c.reservedDelta);
        auto r = Make();
        EXPECT_EQ(Load(b, *r), c.ok) << c.styles << " " << c.reservedDelta;
    }
    // Fewer styles than three are read as they are: a record with one style and no reserved values.
    Bytes one(good.begin(), good.begin() + static_cast<long>(tail));
    Bytes count = Le32(1);
    one.insert(one.end(), count.begin(), count.end());
    Bytes style = StoreBytes([&](CArchive& ar) {
        CLineStyle l;
        l.m_width = 7;
        l.Serialize(ar);
    });
    one.insert(one.end(), style.begin(), style.end());
    Bytes zero = Le32(0);
    one.insert(one.end(), zero.begin(), zero.end());
    auto r = Make();
    ASSERT_TRUE(Load(one, *r));
    EXPECT_EQ(r->statLineStyles[0].m_width, 7);
    EXPECT_EQ(r->statLineStyles[1].m_label, "MIN");
}

TEST(ViewSettings, SettingsClassesAreCreatedByName) {
    for (const char* name :
         {"CViewSettings", "Cchannel_settings", "CAxisProp", "COverlay_settings", "Ccurve_data",
          "CVectorscope_settings", "CParamView_settings", "CWindow_settings", "CTimeBinSerial",
          "CPolar_sweep_settings", "CPolar_sweep_results"}) {
        CRuntimeClass* rc = CRuntimeClass::FromName(name);
        ASSERT_NE(rc, nullptr) << name;
        EXPECT_EQ(rc->m_wSchema, 1u) << name;
        std::unique_ptr<CObject> o(rc->CreateObject());
        ASSERT_NE(o, nullptr) << name;
        EXPECT_TRUE(o->IsKindOf(rc)) << name;
    }
}
