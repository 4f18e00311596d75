#pragma once
// CSpectrumChartNeighbour: the report-chart builder that draws a curve set as a third-octave spectrum
// picture (a fresh builder with its defaults and automatic x and y ranges). Installed at start-up;
// without it a curve set shows no picture.
#include "platform/base/cstring.h"

class CFloatMatrix;

class CSpectrumChartNeighbour {
public:
    virtual ~CSpectrumChartNeighbour() = default;
    // Draws the curve and saves the PNG picture at path; what the save gave.
    virtual int createSpectrumChart(CString path, CFloatMatrix* curve, CString name) = 0;
};

CSpectrumChartNeighbour* GetSpectrumChartNeighbour();
void SetSpectrumChartNeighbour(CSpectrumChartNeighbour* neighbour);
