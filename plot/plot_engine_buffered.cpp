// Buffered drawing: the frame is painted once into a cached bitmap; each redraw copies it into the kept
// picture bitmap, lets Draw add the data and puts the result on the target in one copy (a window's DC,
// whose pixels are shown only once it is released, takes the frame and the data itself).
#include <algorithm>

#include "common/object_valid.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/threads.h"
#include "plot/plot_engine.h"

void CPlotEngine::DrawBuffered(CDC* dc, int left, int top, int right, int bottom, bool onWindow) {
    // Tested before the lock: a draw from inside a hook or from another thread returns at once.
    if (m_bufferedNesting.load() > 0 || m_suspend)
        return;
    EnterCriticalSection(&m_drawLock);
    if (!m_thread) {
        m_thread = GetCurrentThread();
        m_threadId = GetCurrentThreadId();
    }
    ++m_bufferedNesting;
    if (m_valid != OBJECT_VALID_MARK)
        AfxMessageBox("Error code 797", MB_OK);
    CDC mem;
    if (!onWindow)
        mem.CreateCompatibleDC(dc);
    const CRect chart(left, top, right, bottom);
    const bool newSize = chart != m_chartRect;
    if (m_frameInvalid == 1 || m_frameRedrawCount > 0 || newSize) {
        if (m_frameOldBitmap)
            m_frameDC.SelectObject(m_frameOldBitmap);
        m_frameOldBitmap = nullptr;
        m_frameDC.DeleteDC();
        m_frameBitmap.DeleteObject();
        m_frameDC.CreateCompatibleDC(dc);
        m_frameBitmap.CreateCompatibleBitmap(dc, right, bottom);
        m_frameOldBitmap = m_frameDC.SelectObject(&m_frameBitmap);
        m_frameDC.PatBlt(0, 0, right, bottom, WHITENESS);
        DrawFrame(&m_frameDC, left, top, right, bottom);
        m_frameInvalid = 0;
        if (m_frameRedrawCount > 0)
            --m_frameRedrawCount;
        if (newSize) {
            m_chartRect = chart;
            m_stripDC.DeleteDC();
            m_stripBitmap.DeleteObject();
            m_stripDC.CreateCompatibleDC(dc);
            m_stripBitmap.CreateCompatibleBitmap(dc, right, bottom);
            CBitmap* old = m_stripDC.SelectObject(&m_stripBitmap);
            m_stripDC.BitBlt(0, 0, right, bottom, &m_frameDC, 0, 0, SRCCOPY);
            m_stripDC.SelectObject(old);
            if (m_spectrogramMode) {
                const int w = m_plot.right - m_plot.left, h = m_plot.bottom - m_plot.top;
                m_spectrogramImage.Create(w + 1, h + 1);
                if (m_spectrogramImage.m_pixels)
                    std::fill_n(m_spectrogramImage.m_pixels,
                                static_cast<size_t>(m_spectrogramImage.m_width) * m_spectrogramImage.m_height,
                                0u);
                m_spectrogram.Init(w, h);
            }
        }
        m_frameDC.SelectObject(m_frameOldBitmap);
        m_frameOldBitmap = nullptr;
    }
    CBitmap* oldPicture = nullptr;
    if (!onWindow) {
        if (!m_pictureBitmap.GetSafeHandle() || m_pictureSize != CSize(right, bottom)) {
            m_pictureBitmap.DeleteObject();
            m_pictureBitmap.CreateCompatibleBitmap(dc, right, bottom);
            m_pictureSize = CSize(right, bottom);
        }
        oldPicture = mem.SelectObject(&m_pictureBitmap);
    }
    // The window's DC is given back in the state it came in.
    CDC* target = onWindow ? dc : &mem;
    const int saved = onWindow ? dc->SaveDC() : 0;
    m_frameOldBitmap = m_frameDC.SelectObject(&m_frameBitmap);
    target->BitBlt(0, 0, right, bottom, &m_frameDC, 0, 0, SRCCOPY);
    m_frameDC.SelectObject(m_frameOldBitmap);
    m_frameOldBitmap = nullptr;
    CBitmap* oldStrip = nullptr;
    if (m_spectrogramMode && m_stripBitmap.GetSafeHandle()) {
        oldStrip = m_stripDC.SelectObject(&m_stripBitmap);
        m_stripCount = 1;
    }
    Draw(target, left, top, right, bottom);
    if (m_stripCount) {
        m_stripDC.SelectObject(oldStrip);
        m_stripCount = 0;
    }
    if (onWindow) {
        dc->RestoreDC(saved);
    } else {
        if (right > 0)
            dc->BitBlt(0, 0, right, bottom, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(oldPicture);
        mem.DeleteDC();
    }
    --m_bufferedNesting;
    LeaveCriticalSection(&m_drawLock);
}
