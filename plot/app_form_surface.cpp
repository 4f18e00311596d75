// The waterfall surface of CAppForm: the row history, the meshes and grid built from it, and the
// drawing passes of a frame.
#include <cstring>

#include "plot/app_form.h"
#include "plot/scene_geometry.h"

namespace {

// Unlocks the buffers an update locked when a later lock of the same update fails.
class CBufferLocks {
public:
    ~CBufferLocks() {
        for (int i = 0; i < m_count; ++i)
            m_locked[i]->Unlock();
    }
    BYTE* Lock(CD3DVertexBuffer* buffer) {
        BYTE* data = nullptr;
        if (!buffer || FAILED(buffer->Lock(0, buffer->GetLength(), &data, 0)))
            return nullptr;
        m_locked[m_count++] = buffer;
        return data;
    }

private:
    CD3DVertexBuffer* m_locked[3] = {};
    int m_count = 0;
};

void SetLitPoint(LitVertex* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}

} // namespace

void CAppForm::RebuildAxes() {
    m_xAxis.SetupX();
    m_yAxis.SetupY();
    m_zAxis.SetupZ();
    m_walls.Build();
}

void CAppForm::AllocateHistory() {
    int rows = m_rows < 2 ? 2 : (m_rows > WATERFALL_MAX_ROWS ? WATERFALL_MAX_ROWS : m_rows);
    if (m_historyCapacity >= rows)
        return;
    for (float*& row : m_history) {
        delete[] row;
        row = nullptr;
    }
    for (int r = 0; r < rows; ++r)
        m_history[r] = new float[m_columns]();
    m_historyCapacity = rows;
}

void CAppForm::MeshBand(LitVertex* shaded, ColouredVertex* coloured, int band, int colourMode) {
    const float colSpacing = m_width / m_columns, rowSpacing = m_depth / m_rows;
    const float* rowA = m_history[band];
    const float* rowB = m_history[band + 1];
    size_t first = static_cast<size_t>(band) * 2 * m_columns;
    for (int c = 0; c < m_columns; ++c) {
        float x = c * colSpacing;
        float ya = 0.5f * rowA[c], yb = 0.5f * rowB[c];
        float za = band * rowSpacing, zb = (band + 1) * rowSpacing;
        float ua = static_cast<float>(band) / m_rows, ub = static_cast<float>(band + 1) / m_rows;
        float v = static_cast<float>(c) / m_columns;
        if (shaded) {
            for (int k = 0; k < 2; ++k) {
                LitVertex& p = shaded[first + 2 * c + k];
                D3DXVECTOR3 pos(x, k ? yb : ya, k ? zb : za), n;
                D3DXVec3Normalize(&n, &pos);
                p = LitVertex{pos.x, pos.y, pos.z, n.x, n.y, n.z, 0, k ? ub : ua, v};
                p.diffuse = colourMode < 0 ? 0x07888888u : LevelColour(pos.y, colourMode);
            }
        }
        if (coloured) {
            coloured[first + 2 * c] =
                ColouredVertex{x, ya, za, LevelColour(ya, colourMode < 0 ? 0 : colourMode), ua, v};
            coloured[first + 2 * c + 1] =
                ColouredVertex{x, yb, zb, LevelColour(yb, colourMode < 0 ? 0 : colourMode), ub, v};
        }
    }
}

void CAppForm::AddRow(float* row, int index) {
    if (!m_axesReady) {
        RebuildAxes();
        m_axesReady = 1;
    }
    AllocateHistory();
    m_hasRows = 1;
    if (index >= 0) {
        if (row)
            WriteRowAt(row, index);
        return;
    }
    if (!row)
        return;
    const int rows = m_historyCapacity < m_rows ? m_historyCapacity : m_rows;
    for (int i = rows - 1; i >= 1; --i)
        memcpy(m_history[i], m_history[i - 1], sizeof(float) * m_columns);
    memcpy(m_history[0], row, sizeof(float) * m_columns);

    CBufferLocks locks;
    LitVertex* shaded = reinterpret_cast<LitVertex*>(locks.Lock(m_shadedMesh));
    ColouredVertex* coloured = shaded ? reinterpret_cast<ColouredVertex*>(locks.Lock(m_colourMesh)) : nullptr;
    LitVertex* grid = coloured ? reinterpret_cast<LitVertex*>(locks.Lock(m_gridLines)) : nullptr;
    if (!grid)
        return;

    const size_t bandVertices = static_cast<size_t>(2) * m_columns;
    const int bands = rows - 1;
    const float rowSpacing = m_depth / m_rows, colSpacing = m_width / m_columns;
    auto renumber = [&](auto* mesh) {
        if (bands > 1)
            memmove(mesh + bandVertices, mesh, sizeof(*mesh) * bandVertices * (bands - 1));
        for (int b = 0; b < bands; ++b)
            for (int c = 0; c < m_columns; ++c) {
                auto& a = mesh[b * bandVertices + 2 * c];
                auto& bb = mesh[b * bandVertices + 2 * c + 1];
                a.z = b * rowSpacing;
                a.u = static_cast<float>(b) / m_rows;
                bb.z = (b + 1) * rowSpacing;
                bb.u = static_cast<float>(b + 1) / m_rows;
                a.v = bb.v = static_cast<float>(c) / m_columns;
            }
    };
    if (m_style & (STYLE_SOLID | STYLE_TEXTURE)) {
        renumber(shaded);
        MeshBand(shaded, nullptr, 0, -1);
    }
    if (m_style & (STYLE_JET | STYLE_TEXTURE | STYLE_GREY)) {
        renumber(coloured);
        MeshBand(nullptr, coloured, 0, (m_style & STYLE_GREY) ? 1 : 0);
    }
    if (m_style & STYLE_GRID) {
        size_t n = 0;
        if (!(m_style & STYLE_NO_X_GRID))
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c + 1 < m_columns; ++c) {
                    SetLitPoint(&grid[n++], c * colSpacing, 0.5f * m_history[r][c], r * rowSpacing);
                    SetLitPoint(&grid[n++], (c + 1) * colSpacing, 0.5f * m_history[r][c + 1], r * rowSpacing);
                }
        if (!(m_style & STYLE_NO_Z_GRID))
            for (int c = 0; c < m_columns; ++c)
                for (int r = 0; r + 1 < rows; ++r) {
                    SetLitPoint(&grid[n++], c * colSpacing, 0.5f * m_history[r][c], r * rowSpacing);
                    SetLitPoint(&grid[n++], c * colSpacing, 0.5f * m_history[r + 1][c], (r + 1) * rowSpacing);
                }
    }
    m_scrollOffset = 0;
}

void CAppForm::WriteRowAt(float* row, int index) {
    AllocateHistory();
    const int rows = m_historyCapacity < m_rows ? m_historyCapacity : m_rows;
    // A row of a run that began before the row count changed may lie outside the history.
    if (!row || index < 0 || index >= rows)
        return;
    memcpy(m_history[index], row, sizeof(float) * m_columns);

    CBufferLocks locks;
    LitVertex* shaded = reinterpret_cast<LitVertex*>(locks.Lock(m_shadedMesh));
    ColouredVertex* coloured = shaded ? reinterpret_cast<ColouredVertex*>(locks.Lock(m_colourMesh)) : nullptr;
    LitVertex* grid = coloured ? reinterpret_cast<LitVertex*>(locks.Lock(m_gridLines)) : nullptr;
    if (!grid)
        return;
    if (m_style & (STYLE_SOLID | STYLE_TEXTURE)) {
        if (index > 0)
            MeshBand(shaded, nullptr, index - 1, 0);
        if (index < rows - 1)
            MeshBand(shaded, nullptr, index, 0);
    }
    if ((m_style & STYLE_GRID) && !(m_style & STYLE_NO_X_GRID)) {
        const float rowSpacing = m_depth / m_rows, colSpacing = m_width / m_columns;
        for (int c = 0; c + 1 < m_columns; ++c) {
            LitVertex* s = &grid[2 * (static_cast<size_t>(index) * m_columns + c)];
            SetLitPoint(&s[0], c * colSpacing, 0.5f * row[c], index * rowSpacing);
            SetLitPoint(&s[1], (c + 1) * colSpacing, 0.5f * row[c + 1], index * rowSpacing);
            s[0].diffuse = s[1].diffuse = 0xFFFFFFFFu;
        }
    }
}

void CAppForm::ClearWaterfall() {
    for (int r = 0; r < m_historyCapacity; ++r)
        if (m_history[r])
            memset(m_history[r], 0, sizeof(float) * m_columns);
    BYTE* data = nullptr;
    if (m_shadedMesh && SUCCEEDED(m_shadedMesh->Lock(0, m_shadedMesh->GetLength(), &data, 0))) {
        size_t bytes = static_cast<size_t>(m_rows) * m_columns * 216;
        memset(data, 0, bytes < m_shadedMesh->GetLength() ? bytes : m_shadedMesh->GetLength());
        m_shadedMesh->Unlock();
    }
}

void CAppForm::DrawBands(CD3DVertexBuffer* buffer, UINT stride, DWORD fvf) {
    if (!buffer)
        return;
    m_pd3dDevice->SetVertexShader(fvf);
    m_pd3dDevice->SetStreamSource(0, buffer, stride);
    for (int b = 0; b + 1 < m_rows; ++b)
        m_pd3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(b) * 2 * m_columns,
                                    static_cast<UINT>(2 * m_columns - 2));
}

HRESULT CAppForm::Render() {
    CD3DDevice* dev = m_pd3dDevice;
    if (!dev || m_rows > m_historyCapacity || !m_hasRows)
        return S_OK;
    if (!(m_style & STYLE_TEXTURE))
        m_style |= STYLE_PICTURE_WALLS | STYLE_BOX | STYLE_X_AXIS | STYLE_Y_AXIS | STYLE_Z_AXIS;
    dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, m_background, 1.0f, 0);
    if (FAILED(dev->BeginScene()))
        return S_OK;

    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFF000000u);
    dev->SetVertexShader(FVF_LIT);
    if ((m_style & STYLE_BOX) && m_boxEdges) {
        dev->SetTexture(0, nullptr);
        dev->SetStreamSource(0, m_boxEdges, sizeof(LitVertex));
        dev->DrawPrimitive(D3DPT_LINELIST, 0, 24);
    }

    dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    if (m_style & STYLE_PICTURE_WALLS) {
        dev->SetTexture(0, m_logoTexture);
        dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
        if (m_logoWall) {
            dev->SetStreamSource(0, m_logoWall, sizeof(LitVertex));
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
        dev->SetTexture(0, m_pictureTexture);
        if (m_pictureWall) {
            dev->SetStreamSource(0, m_pictureWall, sizeof(LitVertex));
            dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
    }

    if (m_style & STYLE_TEXTURE) {
        dev->SetTexture(0, m_surfaceTexture);
        dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
        DrawBands(m_colourMesh, sizeof(ColouredVertex), FVF_COLOURED);
    }
    dev->SetTexture(0, nullptr);

    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    if (m_style & STYLE_X_AXIS)
        m_xAxis.DrawX(m_world);
    if (m_style & STYLE_Z_AXIS)
        m_zAxis.DrawZ(m_world);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);

    // The surface glides one row spacing back over one row interval and jumps forward with the next row.
    double t = AppTime();
    if (m_scrollOffset == 0)
        m_rowTime = t;
    else if (m_rowTime >= 0 && m_rowInterval > 0)
        m_scrollOffset = static_cast<float>((m_depth / m_rows) * (t - m_rowTime) / m_rowInterval);
    m_scrollOffset += 0.0001f;
    if (m_liveFeed == 1) {
        D3DXMATRIX shift;
        D3DXMatrixTranslation(&shift, 0, 0, m_scrollOffset);
        D3DXMATRIX surfaceWorld = shift * m_world;
        dev->SetTransform(D3DTS_WORLD, &surfaceWorld);
    }

    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    dev->SetVertexShader(FVF_LIT);
    if (m_style & STYLE_SOLID)
        dev->SetRenderState(D3DRS_AMBIENT, 0xFF0F0F0Fu);

    if (m_style & (STYLE_TEXTURE | STYLE_SOLID | STYLE_JET | STYLE_GREY)) {
        if (!(m_style & (STYLE_JET | STYLE_GREY))) {
            if (!(m_style & STYLE_TEXTURE)) {
                dev->SetRenderState(D3DRS_LIGHTING, FALSE);
                dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
                DrawBands(m_shadedMesh, sizeof(LitVertex), FVF_LIT);
                dev->SetRenderState(D3DRS_LIGHTING, TRUE);
            }
        } else {
            dev->SetRenderState(D3DRS_LIGHTING, FALSE);
            dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
            dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
            DrawBands(m_colourMesh, sizeof(ColouredVertex), FVF_COLOURED);
            dev->SetVertexShader(FVF_LIT);
            dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        }
    }

    if ((m_style & STYLE_GRID) && m_gridLines) {
        dev->SetRenderState(D3DRS_LIGHTING, TRUE);
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        dev->SetRenderState(D3DRS_AMBIENT, 0xFFAFAFAFu);
        int segments;
        if (m_style & STYLE_NO_Z_GRID)
            segments = m_rows * (m_columns - 1) - 100;
        else if (m_style & STYLE_NO_X_GRID)
            segments = (m_rows - 1) * m_columns - 1;
        else
            segments = m_rows * (m_columns - 1) + m_columns * (m_rows - 1);
        if (segments > 0) {
            dev->SetVertexShader(FVF_LIT);
            dev->SetStreamSource(0, m_gridLines, sizeof(LitVertex));
            dev->DrawPrimitive(D3DPT_LINELIST, 0, static_cast<UINT>(segments));
        }
    }

    dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    dev->SetRenderState(D3DRS_LIGHTING, TRUE);
    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    dev->SetTransform(D3DTS_WORLD, &m_world);
    m_walls.Draw();
    if (m_style & STYLE_Y_AXIS)
        m_yAxis.DrawY(m_world);

    if (m_helpSwitch == 1 && m_helpToggle == 1 && m_pictureTaken == 0)
        DrawHelpText();
    dev->EndScene();
    return S_OK;
}
