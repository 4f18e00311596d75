#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/audio/room_convolver.h"

namespace {

std::vector<float> Random(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& x : v)
        x = uni(gen);
    return v;
}

} // namespace

// The output is the plain convolution, one block late, for responses shorter than, equal to and
// longer than a block, and for a block length that is rounded up to a power of two.
TEST(RoomConvolver, GivesTheConvolutionOneBlockLate) {
    struct Case {
        int block;
        int expectedBlock;
        size_t length;
    } cases[] = {{4, 4, 1}, {4, 4, 4}, {4, 4, 5}, {5, 8, 37}, {64, 64, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << ", response " << c.length);
        const auto h = Random(c.length, 7);
        const auto x = Random(3 * c.length + 5 * c.expectedBlock, 11);
        QvxRoomConvolver conv(h, c.block);
        EXPECT_EQ(conv.blockFrames(), c.expectedBlock);
        for (size_t n = 0; n < x.size(); ++n) {
            const float y = conv.process(x[n]);
            double expected = 0.0;
            if (n >= static_cast<size_t>(c.expectedBlock)) {
                const size_t m = n - c.expectedBlock;
                for (size_t k = 0; k < h.size() && k <= m; ++k)
                    expected += static_cast<double>(h[k]) * x[m - k];
            }
            ASSERT_NEAR(y, expected, 1e-4) << "sample " << n;
        }
    }
}

TEST(RoomConvolver, AnEmptyResponseGivesSilence) {
    QvxRoomConvolver conv({}, 4);
    for (int n = 0; n < 20; ++n)
        EXPECT_EQ(conv.process(1.0f), 0.0f);
}
