// The view's building-acoustics commands: routed to the installed neighbour, disabled without one or
// for a command it does not offer.
#include <gtest/gtest.h>

#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "view/view_building_neighbour.h"

namespace {

using BuildingCommands = live_view::Fixture;

// Stands in for the framework's menu update object and only notes whether the handler enabled or
// disabled the command.
struct Probe : CCmdUI {
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    // Stays -1 when no handler answers, so a command that is not routed at all fails a check for 0
    // as well.
    int enabled = -1;
};

int EnabledState(CSndView* v, UINT id) {
    Probe probe;
    probe.m_nID = id;
    v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled;
}

class RecordingBuilding : public CViewBuildingNeighbour {
public:
    // Refuses exactly one id, so the same loop meets both an offered and a refused command.
    bool HasCommand(UINT id) override { return id != 33151; }
    void RunCommand(CSndView* view, UINT id) override {
        views.push_back(view);
        ids.push_back(id);
    }
    std::vector<CSndView*> views;
    std::vector<UINT> ids;
};

} // namespace

TEST_F(BuildingCommands, DisabledAndIdleWithoutTheNeighbour) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    SetViewBuildingNeighbour(nullptr);
    for (UINT id : CSndView::kBuildingAcousticsCommands) {
        EXPECT_EQ(EnabledState(v, id), 0) << id;
        v->SendMessage(WM_COMMAND, id); // nothing to do, nothing fails
    }
}

TEST_F(BuildingCommands, EveryCommandReachesTheNeighbourWhenItOffersIt) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    RecordingBuilding building;
    SetViewBuildingNeighbour(&building);
    std::vector<UINT> expected;
    for (UINT id : CSndView::kBuildingAcousticsCommands) {
        EXPECT_EQ(EnabledState(v, id), id == 33151 ? 0 : 1) << id;
        // The refused id is sent too. It is left out of expected, so a RunCommand call for it
        // would show up as a surplus entry in ids.
        v->SendMessage(WM_COMMAND, id);
        if (id != 33151)
            expected.push_back(id);
    }
    // The neighbour is a local object, so it is uninstalled before it goes out of scope.
    SetViewBuildingNeighbour(nullptr);
    EXPECT_EQ(building.ids, expected);
    for (CSndView* seen : building.views)
        EXPECT_EQ(seen, v);
}
