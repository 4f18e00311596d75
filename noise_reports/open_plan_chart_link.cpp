#include "noise_reports/open_plan_chart_link.h"

#include "noise_reports/report_chart_pictures.h"
#include "room/open_plan_charts.h"

namespace {

class COpenPlanChartLink : public COpenPlanChartNeighbour {
public:
    int createDecayChartPNG(CString path, const float* distances, const float* levels, int count,
                            CString title) override {
        return ::createDecayChartPNG(nullptr, path, distances, levels, count, title);
    }
    int createSTIChartPNG(CString path, const float* distances, const float* values, int count,
                          CString title) override {
        return ::createSTIChartPNG(nullptr, path, distances, values, count, title);
    }
};

COpenPlanChartLink& Link() {
    static COpenPlanChartLink link;
    return link;
}

} // namespace

void InstallOpenPlanCharts() {
    SetOpenPlanChartNeighbour(&Link());
}

void RemoveOpenPlanCharts() {
    if (GetOpenPlanChartNeighbour() == &Link())
        SetOpenPlanChartNeighbour(nullptr);
}
