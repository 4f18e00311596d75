#include "platform/threed/d3d_application.h"

#include <cstdio>

#include "platform/system/message_box.h"
#include "platform/system/messages.h"

CD3DApplication::CD3DApplication() {
    m_startClock = ClockSeconds();
}

CD3DApplication::~CD3DApplication() {
    delete m_pd3dDevice;
}

double CD3DApplication::ClockSeconds() const {
    return GetMessageClockTime() / 1000.0;
}

void CD3DApplication::ReportError(LPCSTR text) {
    MessageBox(m_hWndDevice, text, m_strWindowTitle, MB_OK | MB_ICONERROR);
}

void CD3DApplication::BackBufferSize(int* width, int* height) const {
    RECT r{0, 0, 0, 0};
    if (m_hWndDevice)
        GetClientRect(m_hWndDevice, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    if (*width <= 0 || *height <= 0) {
        *width = static_cast<int>(m_dwCreationWidth);
        *height = static_cast<int>(m_dwCreationHeight);
    }
}

HRESULT CD3DApplication::Create(HINSTANCE) {
    if (!m_hWndDevice) {
        ReportError("No window for the 3-D display.");
        return E_FAIL;
    }
    if (!m_hWndFocus)
        m_hWndFocus = m_hWndDevice;
    if (FAILED(OneTimeSceneInit())) {
        ReportError("The 3-D scene could not be prepared.");
        return E_FAIL;
    }
    m_oneTimeDone = true;
    HRESULT hr = BuildDevice();
    if (FAILED(hr)) {
        ReportError("The 3-D display could not be started: its device objects could not be made.");
        return hr;
    }
    m_startClock = ClockSeconds();
    m_lastStatsTime = 0;
    m_bReady = true;
    return S_OK;
}

HRESULT CD3DApplication::BuildDevice() {
    int w, h;
    BackBufferSize(&w, &h);
    m_pd3dDevice = new CD3DDevice(w, h);
    m_pd3dDevice->SetRenderState(D3DRS_ZENABLE, m_bUseDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE);
    m_d3dsdBackBuffer.Width = static_cast<UINT>(m_pd3dDevice->BackBufferWidth());
    m_d3dsdBackBuffer.Height = static_cast<UINT>(m_pd3dDevice->BackBufferHeight());
    snprintf(m_strDeviceStats, sizeof(m_strDeviceStats), "Software projection (%s)",
             m_bUseDepthBuffer ? "depth buffer" : "no depth buffer");
    HRESULT hr = ConfirmDevice();
    if (SUCCEEDED(hr))
        hr = InitDeviceObjects();
    if (FAILED(hr)) {
        DeleteDeviceObjects();
        delete m_pd3dDevice;
        m_pd3dDevice = nullptr;
        return hr;
    }
    hr = RestoreDeviceObjects();
    if (FAILED(hr)) {
        InvalidateDeviceObjects();
        DeleteDeviceObjects();
        delete m_pd3dDevice;
        m_pd3dDevice = nullptr;
        return hr;
    }
    m_restored = true;
    return S_OK;
}

HRESULT CD3DApplication::Render3DEnvironment() {
    if (!m_bReady || !m_pd3dDevice || !m_bActive)
        return S_OK;
    float now = static_cast<float>(ClockSeconds() - m_startClock);
    m_fElapsedTime = now - m_fTime;
    m_fTime = now;
    HRESULT hr = FrameMove();
    if (FAILED(hr))
        return hr;
    hr = Render();
    if (FAILED(hr))
        return hr;
    ++m_framesSinceStats;
    if (m_fTime - m_lastStatsTime >= 1.0) {
        m_fFPS = static_cast<float>(m_framesSinceStats / (m_fTime - m_lastStatsTime));
        m_lastStatsTime = m_fTime;
        m_framesSinceStats = 0;
    }
    snprintf(m_strFrameStats, sizeof(m_strFrameStats), "%.02f fps (%dx%d), X8R8G8B8", m_fFPS,
             m_pd3dDevice->BackBufferWidth(), m_pd3dDevice->BackBufferHeight());
    return m_pd3dDevice->Present(m_hWndDevice);
}

void CD3DApplication::Pause(BOOL pause) {
    if (pause) {
        if (m_pauseCount++ == 0)
            m_pausedAt = ClockSeconds();
    } else if (m_pauseCount > 0 && --m_pauseCount == 0) {
        m_startClock += ClockSeconds() - m_pausedAt;
    }
    m_bActive = m_pauseCount == 0;
}

HRESULT CD3DApplication::ToggleFullscreen() {
    if (!m_pd3dDevice)
        return D3DERR_INVALIDCALL;
    if (m_restored)
        InvalidateDeviceObjects();
    m_restored = false;
    m_bWindowed = !m_bWindowed;
    HRESULT hr = AdjustWindowForChange();
    if (FAILED(hr))
        return hr;
    if (!m_bWindowed)
        MoveWindow(m_hWndDevice, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    int w, h;
    BackBufferSize(&w, &h);
    hr = m_pd3dDevice->Reset(w, h);
    if (FAILED(hr))
        return hr;
    m_d3dsdBackBuffer.Width = static_cast<UINT>(m_pd3dDevice->BackBufferWidth());
    m_d3dsdBackBuffer.Height = static_cast<UINT>(m_pd3dDevice->BackBufferHeight());
    m_pd3dDevice->SetRenderState(D3DRS_ZENABLE, m_bUseDepthBuffer ? D3DZB_TRUE : D3DZB_FALSE);
    hr = RestoreDeviceObjects();
    m_restored = SUCCEEDED(hr);
    return hr;
}

void CD3DApplication::Cleanup3DEnvironment() {
    if (m_pd3dDevice) {
        if (m_restored)
            InvalidateDeviceObjects();
        DeleteDeviceObjects();
        delete m_pd3dDevice;
        m_pd3dDevice = nullptr;
    }
    m_restored = false;
    m_bReady = false;
    if (m_oneTimeDone)
        FinalCleanup();
    m_oneTimeDone = false;
}
