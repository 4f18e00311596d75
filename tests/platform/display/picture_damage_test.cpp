// The changed parts of a window's picture: tiles that differ from the picture shown before, joined
// along their row, and the shown picture kept up to date.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/picture_damage.h"

namespace {

constexpr int T = CPictureDamage::TILE;

struct Picture {
    int width, height, stride;
    std::vector<BYTE> bits;
    Picture(int w, int h)
        : width(w), height(h), stride(w * 4 + 16), bits(static_cast<size_t>(stride) * h, 7) {}
    void Set(int x, int y, BYTE v) {
        bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4 + 1] = v;
    }
};

std::vector<RECT> Update(CPictureDamage& d, const Picture& p) {
    return d.Update(p.bits.data(), p.width, p.height, p.stride);
}

bool Same(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
            a[i].bottom != b[i].bottom)
            return false;
    return true;
}

TEST(PictureDamage, TheFirstPictureAndANewSizeAreWholeAnUnchangedOneIsNothing) {
    CPictureDamage d;
    Picture p(100, 70);
    EXPECT_TRUE(Same(Update(d, p), {RECT{0, 0, 100, 70}}));
    EXPECT_TRUE(Update(d, p).empty());
    Picture q(120, 70);
    EXPECT_TRUE(Same(Update(d, q), {RECT{0, 0, 120, 70}}));
    d.Reset();
    EXPECT_TRUE(Same(Update(d, q), {RECT{0, 0, 120, 70}}));
}

TEST(PictureDamage, ChangedPixelsGiveTheirTilesJoinedAlongARow) {
    // 100 x 70: tiles of 32 leave a narrower last column (96..100) and a lower last row (64..70).
    const struct {
        std::vector<POINT> pixels;
        std::vector<RECT> damage;
    } cases[] = {
        {{{0, 0}}, {{0, 0, T, T}}},
        {{{99, 69}}, {{3 * T, 2 * T, 100, 70}}},
        {{{31, 5}, {32, 5}}, {{0, 0, 2 * T, T}}},                  // neighbours: one rectangle
        {{{5, 5}, {70, 5}}, {{0, 0, T, T}, {2 * T, 0, 3 * T, T}}}, // a tile between them stays
        {{{40, 40}, {40, 0}}, {{T, 0, 2 * T, T}, {T, T, 2 * T, 2 * T}}},
    };
    for (const auto& c : cases) {
        CPictureDamage d;
        Picture p(100, 70);
        Update(d, p);
        for (const POINT& pt : c.pixels)
            p.Set(pt.x, pt.y, 200);
        std::vector<RECT> got = Update(d, p);
        EXPECT_TRUE(Same(got, c.damage)) << "first pixel " << c.pixels[0].x << "," << c.pixels[0].y;
        // Shown now: the same picture again changes nothing, and going back changes the same tiles.
        EXPECT_TRUE(Update(d, p).empty());
        for (const POINT& pt : c.pixels)
            p.Set(pt.x, pt.y, 7);
        EXPECT_TRUE(Same(Update(d, p), c.damage));
    }
}

TEST(PictureDamage, NoPictureIsNoDamageAndForgetsTheShownOne) {
    CPictureDamage d;
    Picture p(40, 40);
    Update(d, p);
    EXPECT_TRUE(d.Update(nullptr, 40, 40, 160).empty());
    EXPECT_TRUE(Same(Update(d, p), {RECT{0, 0, 40, 40}}));
}

} // namespace
