#pragma once
// CD3DApplication: the frame of a 3-D window. It owns the device, runs the scene operations in their
// order (OneTimeSceneInit, InitDeviceObjects, RestoreDeviceObjects; per frame FrameMove and Render;
// InvalidateDeviceObjects, DeleteDeviceObjects, FinalCleanup on the way out), switches between the
// window and full screen (headless, full screen is the focus window shown at the screen's size) and
// keeps the application time on the message clock (the test clock in tests), which stops while paused.
#include "platform/threed/device.h"

class CD3DApplication {
public:
    CD3DApplication();
    virtual ~CD3DApplication();

    // Builds the device on m_hWndDevice (set by the caller) and runs the first three scene operations. A
    // failure is reported once in a message box and leaves the application without a device.
    virtual HRESULT Create(HINSTANCE instance);
    // One frame: time, FrameMove, Render, Present; nothing while paused or without a device.
    virtual HRESULT Render3DEnvironment();
    // Calls nest: each Pause(TRUE) needs its Pause(FALSE).
    virtual void Pause(BOOL pause);
    // The windowed/full-screen switch.
    HRESULT ToggleFullscreen();
    // Frees everything: the last three scene operations.
    void Cleanup3DEnvironment();

    float AppTime() const { return m_fTime; }
    bool IsReady() const { return m_bReady; }
    DWORD CreationWidth() const { return m_dwCreationWidth; }
    DWORD CreationHeight() const { return m_dwCreationHeight; }

protected:
    virtual HRESULT ConfirmDevice() { return S_OK; }
    virtual HRESULT OneTimeSceneInit() { return S_OK; }
    virtual HRESULT InitDeviceObjects() { return S_OK; }
    virtual HRESULT RestoreDeviceObjects() { return S_OK; }
    virtual HRESULT FrameMove() { return S_OK; }
    virtual HRESULT Render() { return S_OK; }
    virtual HRESULT InvalidateDeviceObjects() { return S_OK; }
    virtual HRESULT DeleteDeviceObjects() { return S_OK; }
    virtual HRESULT FinalCleanup() { return S_OK; }
    virtual HRESULT AdjustWindowForChange() { return S_OK; }

    CD3DDevice* m_pd3dDevice = nullptr;
    HWND m_hWndDevice = nullptr; // the window the device draws into
    HWND m_hWndFocus = nullptr;  // the full-screen window
    bool m_bWindowed = true;
    bool m_bActive = true;
    bool m_bReady = false;
    BOOL m_bUseDepthBuffer = FALSE;
    D3DSURFACE_DESC m_d3dsdBackBuffer{D3DFMT_X8R8G8B8, 0, 0};
    char m_strDeviceStats[90] = {};
    char m_strFrameStats[90] = {};
    const char* m_strWindowTitle = "D3D8 Application";
    DWORD m_dwCreationWidth = 400;
    DWORD m_dwCreationHeight = 300;
    float m_fTime = 0;
    float m_fElapsedTime = 0;
    float m_fFPS = 0;

private:
    HRESULT BuildDevice();
    void ReportError(LPCSTR text);
    void BackBufferSize(int* width, int* height) const;
    double ClockSeconds() const;

    int m_pauseCount = 0;
    double m_startClock = 0; // clock seconds at time 0, moved on by every pause
    double m_pausedAt = 0;
    double m_lastStatsTime = 0;
    int m_framesSinceStats = 0;
    bool m_oneTimeDone = false;
    bool m_restored = false;
};
