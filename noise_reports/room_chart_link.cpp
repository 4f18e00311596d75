/*
 * Adapts the chart request of the room code, made of plain float arrays, to CAudioFileReport, and
 * offers the adapter as one static object that is registered and unregistered by pointer.
 */
#include "noise_reports/room_chart_link.h"

#include <memory>
#include <vector>

#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "noise_reports/audio_file_report.h"
#include "room/room_chart_neighbour.h"

namespace {

class CRoomChartLink : public CRoomChartNeighbour {
public:
    int createRT60ChartPNG(CString path, const float* frequencies, const float* const* values,
                           const CString* names, int curves, int count, CString title) override {
        if (!frequencies || !values || curves <= 0 || count <= 0)
            return 0;
        // The list holds bare pointers, so this owning vector has to outlive the createRT60Chart
        // call.
        std::vector<std::unique_ptr<CFloatMatrix>> owned;
        CFloatMatrixPtrArray list;
        for (int i = 0; i < curves; ++i) {
            owned.push_back(std::make_unique<CFloatMatrix>());
            owned.back()->SetFromFloats(frequencies, values[i], count);
            owned.back()->m_title = names ? names[i] : CString();
            list.Add(owned.back().get());
        }
        // The chart builder writes into its report folder under the file's name.
        const int slash = path.ReverseFind('/');
        // "out/rt.png" becomes folder "out" and file "rt.png"; a bare name goes to the folder ".".
        CAudioFileReport report;
        report.m_reportFolder = slash >= 0 ? path.Left(slash) : CString(".");
        // An old picture has to go first, because the result only tests whether the file exists
        // afterwards.
        DeleteFileLong(path);
        report.createRT60Chart(nullptr, slash >= 0 ? path.Mid(slash + 1) : path, list, title);
        return FileExistsLong(path) ? 1 : 0;
    }
};

CRoomChartLink& Link() {
    static CRoomChartLink link;
    return link;
}

} // namespace

void InstallRoomCharts() {
    SetRoomChartNeighbour(&Link());
}

// Leaves a neighbour in place that someone else has registered.
void RemoveRoomCharts() {
    if (GetRoomChartNeighbour() == &Link())
        SetRoomChartNeighbour(nullptr);
}
