#pragma once
// A screenshot of the whole screen as RGB pixels, and the places on it that the journeys look for.
#include <cstdint>
#include <string>
#include <vector>

struct RgbPixel {
    uint8_t r, g, b;
};

class ScreenPicture {
public:
    ScreenPicture() = default;
    ScreenPicture(int width, int height, std::vector<RgbPixel> pixels)
        : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}
    bool Empty() const { return m_pixels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RgbPixel At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    bool Dark(int x, int y) const {
        const RgbPixel p = At(x, y);
        return p.r + p.g + p.b < 150;
    }

private:
    int m_width = 0, m_height = 0;
    std::vector<RgbPixel> m_pixels;
};
