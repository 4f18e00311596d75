/*
 * Paints the dialog pictures in code instead of loading them from image files. Each drawing
 * function fills a Canvas of 0xRRGGBB pixels and registers it as a bitmap resource under its id.
 * RegisterSoundInsulationPictures runs all of them exactly once, and has to be called before a
 * picture is looked up by its id.
 */
#include "building/sound_insulation_pictures.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/graphics/bitmap_resources.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGrey = 0x909090;
constexpr uint32_t kLight = 0xD8D8D8;
constexpr uint32_t kConcrete = 0xB0A898;
constexpr uint32_t kYellow = 0xF0C800;

class Canvas {
public:
    Canvas(int w, int h, uint32_t background) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h), background) {}
    // The right and lower bounds are excluded, so Fill(4, 5, 5, 22, c) paints a single column, x =
    // 4, from y = 5 to 21.
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                Set(x, y, c);
    }
    // Points outside the canvas are dropped, so shapes may cross the edge without writing past the
    // buffer. Pixels lie row by row, hence y * m_w + x.
    void Set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_px[static_cast<size_t>(y * m_w + x)] = c;
    }
    void Frame(uint32_t c) {
        for (int x = 0; x < m_w; x++) {
            Set(x, 0, c);
            Set(x, m_h - 1, c);
        }
        for (int y = 0; y < m_h; y++) {
            Set(0, y, c);
            Set(m_w - 1, y, c);
        }
    }
    void Register(UINT id) const { RegisterBitmapResource(id, m_w, m_h, m_px.data()); }

private:
    int m_w, m_h;
    std::vector<uint32_t> m_px;
};

// A small table of values with a pencil across it.
void DrawEdit() {
    Canvas c(29, 27, kWhite);
    for (int y = 5; y <= 21; y += 4)
        c.Fill(4, y, 19, y + 1, kGrey);
    c.Fill(4, 5, 5, 22, kGrey);
    c.Fill(11, 5, 12, 22, kGrey);
    c.Fill(18, 5, 19, 22, kGrey);
    // Runs diagonally upwards, three pixels wide: the yellow core goes from (12, 22) to (25, 9)
    // with a black pixel on either side.
    for (int i = 0; i < 14; i++) {
        c.Set(11 + i, 22 - i, kBlack);
        c.Set(12 + i, 22 - i, kYellow);
        c.Set(13 + i, 22 - i, kBlack);
    }
    c.Frame(kGrey);
    c.Register(IDB_INSULATION_EDIT);
}

// The partition: a hatched wall between two light rooms.
void DrawPartition() {
    Canvas c(58, 237, kLight);
    c.Fill(20, 0, 38, 237, kConcrete);
    // Points with equal x + y lie on a diagonal, so marking every sixth sum gives slanted
    // hatching.
    for (int y = 0; y < 237; y++)
        for (int x = 20; x < 38; x++)
            if ((x + y) % 6 == 0)
                c.Set(x, y, kGrey);
    c.Fill(19, 0, 20, 237, kBlack);
    c.Fill(38, 0, 39, 237, kBlack);
    c.Register(IDB_INSULATION_PARTITION);
}

// The tapping machine: a box with five hammers standing on the floor slab.
void DrawTapping() {
    Canvas c(191, 76, kWhite);
    c.Fill(0, 56, 191, 76, kConcrete);
    // As x advances in sevens, the test holds only where y is a multiple of 7, which puts the grey
    // dots in rows 63 and 70.
    for (int x = 0; x < 191; x += 7)
        for (int y = 58; y < 76; y++)
            if ((x + y) % 7 == 0)
                c.Set(x, y, kGrey);
    c.Fill(0, 55, 191, 56, kBlack);
    c.Fill(35, 14, 156, 38, kGrey);
    c.Fill(35, 14, 156, 15, kBlack);
    // The hammers start at x = 48, 70, 92, 114 and 136; their feet end at y = 55, right on the
    // black floor line.
    for (int h = 0; h < 5; h++) {
        const int x = 48 + h * 22;
        c.Fill(x, 38, x + 4, 50, kBlack);
        c.Fill(x - 3, 50, x + 7, 55, kBlack);
    }
    c.Register(IDB_INSULATION_TAPPING);
}

} // namespace

void RegisterSoundInsulationPictures() {
    static std::once_flag once;
    // Threads that arrive during the first call wait until the pictures are registered; later
    // calls return at once.
    std::call_once(once, [] {
        DrawEdit();
        DrawPartition();
        DrawTapping();
    });
}
