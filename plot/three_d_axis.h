#pragma once
// C3DAxis: a chart axis standing in the 3-D scene. The values, ticks and labels are the CPlotAxis's;
// the axis adds where it stands (origin), which way its values run (direction, per unit of the axis'
// pixel extent) and which way its tick marks point.
#include "platform/threed/d3d_font.h"
#include "platform/threed/device.h"
#include "plot/styles/plot_axis.h"

constexpr int AXIS_TICK_VERTICES = 1000;

class C3DAxis : public CPlotAxis {
public:
    enum Kind { X_AXIS, Y_AXIS, Z_AXIS };
    explicit C3DAxis(Kind kind);
    ~C3DAxis();
    C3DAxis(const C3DAxis&) = delete;
    C3DAxis& operator=(const C3DAxis&) = delete;

    HRESULT CreateFont();
    HRESULT InitDevice(CD3DDevice* device);
    HRESULT RestoreFont();
    HRESULT InvalidateFont();
    HRESULT DeleteFontObjects();
    void Destroy();
    // Appends two vertices per major and minor tick to the tick-line buffer, up to its capacity.
    void Build();
    // Tick lines, then each major tick's label below it; `world` is the scene's world matrix.
    void Draw(const D3DXMATRIX& world);

    // Set-ups (12 divisions, no minor ticks) run when the axes are rebuilt.
    void SetupX();
    void SetupY();
    void SetupZ();
    // The drawings at their places (the y axis' labels on both sides).
    void DrawX(const D3DXMATRIX& world);
    void DrawY(const D3DXMATRIX& world);
    void DrawZ(const D3DXMATRIX& world);

    Kind m_kind;
    double m_boxWidth = 16, m_boxHeight = 5, m_boxDepth = 35;
    D3DXVECTOR3 m_direction;
    D3DXVECTOR3 m_tickDirection;
    D3DXVECTOR3 m_origin;
    int m_vertexCount = 0;
    CD3DDevice* m_device = nullptr;
    CD3DVertexBuffer* m_tickBuffer = nullptr;
    CD3DVertexBuffer* m_spareBuffer = nullptr;
    CD3DFont* m_font = nullptr;
    char m_fontFace[32] = "Arial";
    int m_fontHeight = 18;

private:
    D3DXVECTOR3 TickPoint(double value) const;
};
