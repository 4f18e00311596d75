#pragma once
// CMarkerWalls: translucent walls across the 3-D waterfall's box at the frequencies of the plot's
// marker list.
#include "platform/threed/device.h"

constexpr int MARKER_WALLS_MAX = 256;
constexpr int MARKER_WALL_VERTICES = 2000;

class CMarkerWalls {
public:
    CMarkerWalls() = default;
    ~CMarkerWalls();
    CMarkerWalls(const CMarkerWalls&) = delete;
    CMarkerWalls& operator=(const CMarkerWalls&) = delete;

    HRESULT CreateBuffer();
    void ReleaseBuffer();
    // One quad per frequency, across the depth and up to the wall height.
    void Build();
    // Scene x of a frequency on the linear or logarithmic frequency range.
    double MapX(double frequency) const;
    void Draw();

    float m_frequencies[MARKER_WALLS_MAX] = {};
    int m_count = 0;
    int m_vertexCount = 0;
    CD3DDevice* m_device = nullptr;
    CD3DVertexBuffer* m_buffer = nullptr;
    double m_minimum = 20, m_maximum = 20000;
    int m_log = 0;
    double m_sceneMin = 0, m_sceneMax = 16;
    double m_height = 5, m_depth = 35;
    double m_buildHeight = 5, m_buildDepth = 35;
};
