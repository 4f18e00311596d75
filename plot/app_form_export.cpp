// The picture export of CAppForm: what the window last presented, as a PNG, JPEG or BMP file and on the
// clipboard.
#include <algorithm>
#include <vector>

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/framework/main_window.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/image_file.h"
#include "platform/system/clipboard.h"
#include "platform/system/message_box.h"
#include "platform/system/clock.h"
#include "plot/app_form.h"

namespace {

constexpr int kJpegQuality = 99;

// The part of the front buffer inside the window's client rectangle, as a BMP file. Headless there is no
// screen: the front buffer is the client area as presented, so nothing covers any part of it.
HRESULT SaveClientPart(const std::vector<uint32_t>& pixels, int width, int height, HWND window,
                       const CString& path) {
    RECT client{0, 0, width, height};
    if (window && ::IsWindow(window))
        ::GetClientRect(window, &client);
    const int w = std::min<int>(client.right - client.left, width - client.left);
    const int h = std::min<int>(client.bottom - client.top, height - client.top);
    if (w <= 0 || h <= 0 || client.left < 0 || client.top < 0)
        return E_FAIL;
    std::vector<uint32_t> part(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            part[static_cast<size_t>(y) * w + x] =
                pixels[static_cast<size_t>(y + client.top) * width + x + client.left] & 0xFFFFFFu;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, w, h);
    if (!bitmap)
        return E_OUTOFMEMORY;
    SetBitmapBits(bitmap, static_cast<DWORD>(part.size() * sizeof(uint32_t)), part.data());
    CImageFile image;
    const BOOL saved = image.CreateFromHBITMAP(bitmap) && image.Save(path, IMAGE_FORMAT_BMP);
    DeleteObject(bitmap);
    return saved ? S_OK : E_FAIL;
}

} // namespace

CString WaterfallScreenshotPath(const CString& folder, const CString& timeStamp) {
    return JoinPath(folder, "3D_" + timeStamp + ".png");
}

int CAppForm::SaveScreenshot(CString path, int format) {
    m_pictureTaken = 1;
    Sleep(200);
    Render3DEnvironment();
    Sleep(200);
    SaveFrontBuffer(m_dialogWnd, path, format);
    Sleep(100);
    return 0;
}

HRESULT CAppForm::SaveFrontBuffer(HWND window, CString path, int format) {
    if (!m_pd3dDevice)
        return D3DERR_INVALIDCALL;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    HRESULT hr = m_pd3dDevice->GetFrontBuffer(&pixels, &width, &height);
    if (FAILED(hr))
        return hr;
    const CString temporary = path + ".tmp";
    hr = SaveClientPart(pixels, width, height, window, temporary);
    if (FAILED(hr))
        return hr;

    CImageFile image;
    if (!image.Load(temporary, IMAGE_FORMAT_BMP) || !image.IsValid())
        return hr;
    if (!image.IsGrayScale())
        image.IncreaseBpp(24);
    const char* extension = format == IMAGE_FORMAT_JPG   ? "jpg"
                            : format == IMAGE_FORMAT_PNG ? "png"
                            : format == IMAGE_FORMAT_BMP ? "bmp"
                                                         : nullptr;
    if (extension) {
        image.SetJpegQuality(kJpegQuality);
        image.Save(ChangeExtension(path, extension), format);
        DeleteFileLong(temporary);
    }

    CWnd* mainWnd = AfxGetMainWnd();
    if (OpenClipboard(mainWnd ? mainWnd->GetSafeHwnd() : nullptr)) {
        EmptyClipboard();
        if (!image.CopyToClipboard())
            AfxMessageBox("Unable to set Clipboard data");
        CloseClipboard();
    } else {
        AfxMessageBox("Unable to set Clipboard data");
    }
    image.Destroy();
    return hr;
}
