#pragma once
// A report page looked at in a headless browser: the screenshot of the page and the search for a saved
// picture in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/process_helpers.h"
#include "platform/base/geometry.h"
#include "platform/graphics/image_file.h"

inline const char* const kHeadlessBrowser = "/usr/bin/chromium";

// Whether the browser (and the timeout that bounds it) is installed.
inline bool HeadlessBrowserInstalled() {
    return std::filesystem::exists(kHeadlessBrowser) && std::filesystem::exists("/usr/bin/timeout");
}

// The page as a screenshot of width x height pixels into shot; the browser's exit code (0 on success).
inline DWORD ScreenshotPage(const std::string& html, const std::string& shot, const std::filesystem::path& folder,
                            int width, int height) {
    CStringArray args;
    for (const std::string& a :
         {std::string("/usr/bin/timeout"), std::string("120"), std::string(kHeadlessBrowser),
          std::string("--headless"), std::string("--no-sandbox"), std::string("--disable-gpu"),
          std::string("--hide-scrollbars"), std::string("--force-device-scale-factor=1"),
          "--user-data-dir=" + (folder / "profile").string(), "--screenshot=" + shot,
          "--window-size=" + std::to_string(width) + "," + std::to_string(height), "file://" + html})
        args.Add(a.c_str());
    DWORD code = 1;
    if (!executeCommandLine(args, folder.string().c_str(), &code))
        return 1;
    return code;
}

// Where the picture stands in the screenshot: the offset at which at least 98 % of its middle row and
// of a row near its bottom match; false when nowhere.
inline bool findPicture(const CImageFile& shot, const CImageFile& picture) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    const int rows[2] = {h / 2, h - 80};
    for (int x0 = 0; x0 + w <= shot.GetWidth() && x0 <= 40; ++x0)
        for (int y0 = 0; y0 + h <= shot.GetHeight(); ++y0) {
            bool all = true;
            for (int row : rows) {
                int same = 0;
                for (int x = 0; x < w && all; ++x) {
                    const COLORREF a = shot.GetPixelColor(x0 + x, y0 + row),
                                   b = picture.GetPixelColor(x, row);
                    same += std::abs(GetRValue(a) - GetRValue(b)) <= 2 &&
                            std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
                            std::abs(GetBValue(a) - GetBValue(b)) <= 2;
                    if (x == 40 && same < 38)
                        all = false;
                }
                if (same < w * 98 / 100)
                    all = false;
                if (!all)
                    break;
            }
            if (all)
                return true;
        }
    return false;
}
