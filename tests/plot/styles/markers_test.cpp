// Marker shapes drawn at half-size 5, compared pixel by pixel through a PNG file, and their names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "plot/styles/markers.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Each picture is the 11 x 11 square around the centre; '#' pen, 'o' brush, '.' untouched.
const char* const kShapes[11] = {
    // 0 none
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "..........."
    "...........",
    // 1 triangle, point down
    "###########"
    "#.........#"
    ".#.......#."
    ".#.......#."
    "..#.....#.."
    "..#.....#.."
    "...#...#..."
    "...#...#..."
    "....#.#...."
    "....#.#...."
    ".....#.....",
    // 2 triangle, point up
    ".....#....."
    ".....#....."
    "....#.#...."
    "....#.#...."
    "...#...#..."
    "...#...#..."
    "..#.....#.."
    "..#.....#.."
    ".#.......#."
    ".#.......#."
    "###########",
    // 3 box
    "###########"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "###########",
    // 4 x
    "#.........#"
    ".#.......#."
    "..#.....#.."
    "...#...#..."
    "....#.#...."
    ".....#....."
    "....#.#...."
    "...#...#..."
    "..#.....#.."
    ".#.......#."
    "#.........#",
    // 5 diamond
    ".....#....."
    "....#.#...."
    "...#...#..."
    "..#.....#.."
    ".#.......#."
    "#.........#"
    ".#.......#."
    "..#.....#.."
    "...#...#..."
    "....#.#...."
    ".....#.....",
    // 6 circle
    "...#####..."
    "..#.....#.."
    ".#.......#."
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    "#.........#"
    ".#.......#."
    "..#.....#.."
    "...#####...",
    // 7 cross
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    "###########"
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#.....",
    // 8 arrow up
    ".....#....."
    "....###...."
    "...#.#.#..."
    "..#..#..#.."
    ".#...#...#."
    "#....#....#"
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#.....",
    // 9 arrow down
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    ".....#....."
    "#....#....#"
    ".#...#...#."
    "..#..#..#.."
    "...#.#.#..."
    "....###...."
    ".....#.....",
    // 10 box filled
    "###########"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "#ooooooooo#"
    "###########",
};

const COLORREF kPen = RGB(200, 0, 0);
const COLORREF kBrush = RGB(0, 0, 200);
const COLORREF kPaper = RGB(255, 255, 255);

} // namespace

TEST(DrawMarker, ShapesAtHalfSizeFiveMatchTheirPicturesInAPng) {
    // One 15 x 15 cell per shape, centre (7, 7), in a row.
    const int cell = 15;
    Canvas canvas(cell * 11, cell, kPaper);
    CDC& dc = canvas.dc;
    CPen pen(PS_SOLID, 1, kPen);
    CBrush brush(kBrush);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    for (int shape = 0; shape <= 10; ++shape)
        DrawMarker(&dc, shape * cell + 7, 7, 5, shape);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    std::string path = TestTmpDir() + "/markers_s5.png";
    ASSERT_TRUE(SaveDCToFile(dc, path.c_str(), IMAGE_FORMAT_PNG));

    CImageFile png;
    ASSERT_TRUE(png.Load(path.c_str()));
    for (int shape = 0; shape <= 10; ++shape) {
        std::string got;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                COLORREF c = png.GetPixelColor(shape * cell + x, y);
                char ch = c == kPen ? '#' : c == kBrush ? 'o' : c == kPaper ? '.' : '?';
                bool inside = x >= 2 && x <= 12 && y >= 2 && y <= 12;
                if (inside)
                    got += ch;
                else
                    EXPECT_EQ(ch, '.') << "shape " << shape << " leaves its square at " << x << "," << y;
            }
        std::string want = kShapes[shape];
        if (got != want) {
            std::string pic;
            for (int r = 0; r < 11; ++r)
                pic += got.substr(static_cast<size_t>(r) * 11, 11) + "\n";
            ADD_FAILURE() << "shape " << shape << " drawn as\n" << pic;
        }
    }
}

TEST(DrawMarker, UsesTheSelectedPenWidthAndNothingForUnknownShapes) {
    Canvas canvas(30, 30, kPaper);
    CDC& dc = canvas.dc;
    for (int shape : {0, 11, -1, 99})
        DrawMarker(&dc, 15, 15, 5, shape);
    EXPECT_EQ(dc.GetPixel(15, 15), kPaper);
    EXPECT_EQ(dc.GetPixel(10, 10), kPaper);
    DrawMarker(nullptr, 15, 15, 5, 3); // no DC: nothing happens
    CPen wide(PS_SOLID, 3, kPen);
    CPen* oldPen = dc.SelectObject(&wide);
    DrawMarker(&dc, 15, 15, 5, MARKER_CROSS);
    EXPECT_EQ(dc.GetPixel(14, 12), kPen);
    EXPECT_EQ(dc.GetPixel(16, 12), kPen);
    dc.SelectObject(oldPen);
}
