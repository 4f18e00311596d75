#include "common/debug_printf.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/random_numbers.h"
#include "common/shell_functions.h"
#include "common/spectrum_chart_neighbour.h"

void CFloatMatrix::ShowSpectrumChart() {
    CSpectrumChartNeighbour* charts = GetSpectrumChartNeighbour();
    if (!charts) {
        DebugPrintf("CFloatMatrix::ShowSpectrumChart: no chart builder installed\n");
        return;
    }
    // The second number drawn comes first in the name.
    const unsigned first = static_cast<unsigned>(Rand15());
    const unsigned second = static_cast<unsigned>(Rand15());
    CString name;
    name.Format("picture_%X%X.png", second, first);
    const CString path = GetTempFolder() + "/" + name;
    // A failed save is not reported: the opener is asked in any case.
    charts->createSpectrumChart(path, this, CString(m_title));
    ShellOpen(path);
}
