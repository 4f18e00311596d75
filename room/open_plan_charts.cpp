#include "room/open_plan_charts.h"

namespace {
COpenPlanChartNeighbour* g_charts = nullptr;
} // namespace

COpenPlanChartNeighbour* GetOpenPlanChartNeighbour() {
    return g_charts;
}

void SetOpenPlanChartNeighbour(COpenPlanChartNeighbour* neighbour) {
    g_charts = neighbour;
}
