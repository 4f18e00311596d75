#include "common/double_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/framework/exceptions.h"

TEST(CDoubleArray, CapacitiesWhileFilledByAdd) {
    CDoubleArray a;
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    std::vector<int> capacities;
    int last = -1;
    for (int i = 0; i < 9000; ++i) {
        EXPECT_EQ(a.Add(i * 0.5), i);
        if (a.GetCapacity() != last)
            capacities.push_back(last = a.GetCapacity());
    }
    // 1, then +4 while the size is below 40, then an eighth of the size, at most 1024.
    std::vector<int> want = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41};
    ASSERT_GE(capacities.size(), want.size());
    EXPECT_EQ(std::vector<int>(capacities.begin(), capacities.begin() + static_cast<long>(want.size())),
              want);
    EXPECT_EQ(capacities[11], 41 + 41 / 8); // size 41 when it grows again
    for (size_t i = 1; i < capacities.size(); ++i) {
        int sizeBefore = capacities[i - 1];
        int step = sizeBefore / 8 < 4 ? 4 : (sizeBefore / 8 > 1024 ? 1024 : sizeBefore / 8);
        EXPECT_EQ(capacities[i], capacities[i - 1] + step) << i;
    }
    EXPECT_EQ(capacities.back() - capacities[capacities.size() - 2], 1024);
    EXPECT_EQ(a[8999], 8999 * 0.5);
}

TEST(CDoubleArray, ShrinkKeepsBufferAndRegrowZeroes) {
    CDoubleArray a;
    a.SetSize(10);
    for (int i = 0; i < 10; ++i)
        a[i] = i + 1;
    a.SetSize(3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetCapacity(), 10);
    EXPECT_EQ(a[2], 3.0);
    a.SetSize(10);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(a[i], 0.0) << i;
    a.SetSize(0);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CDoubleArray, SetAtGrowAndGrowStep) {
    CDoubleArray a;
    a.SetAtGrow(5, 7.5);
    EXPECT_EQ(a.GetSize(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], 0.0);
    EXPECT_EQ(a[5], 7.5);

    CDoubleArray b;
    b.SetSize(1, 16);
    b.SetSize(2);
    EXPECT_EQ(b.GetCapacity(), 17) << "stored step 16";
    b.SetSize(18, -1);
    EXPECT_EQ(b.GetCapacity(), 33) << "-1 keeps the step";
    b.SetSize(34, 0);
    EXPECT_EQ(b.GetCapacity(), 37) << "0 returns to the automatic step (size 18 / 8 -> 4)";
    b.SetSize(100);
    EXPECT_EQ(b.GetCapacity(), 100) << "exactly the new size when the step is not enough";
}

TEST(CDoubleArray, CopyFunctionsAndEquality) {
    CDoubleArray src, dst, empty;
    for (double v : {1.0, -2.5, 3e300})
        src.Add(v);
    dst.SetSize(10, 8);
    dst.Copy(src);
    EXPECT_EQ(IsEqualDoubleArray(src, dst), 1);
    EXPECT_EQ(dst.GetGrowBy(), 8);
    CDoubleArray other;
    CopyDoubleArray(src, other);
    EXPECT_EQ(IsEqualDoubleArray(src, other), 1);
    other[1] = -2.5000000001;
    EXPECT_EQ(IsEqualDoubleArray(src, other), 0);
    dst.Copy(empty);
    EXPECT_EQ(dst.GetData(), nullptr);
    CopyDoubleArray(empty, other);
    EXPECT_EQ(other.GetCapacity(), 0);
    EXPECT_EQ(IsEqualDoubleArray(empty, other), 1);
    CDoubleArray four;
    four.SetSize(4);
    EXPECT_EQ(IsEqualDoubleArray(src, four), 0);
}

TEST(CDoubleArray, RuntimeClassAndBadSize) {
    CDoubleArray a;
    EXPECT_STREQ(a.GetRuntimeClass()->m_lpszClassName, "CDoubleArray");
    EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(a.IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(CDoubleArray)->CreateObject(), nullptr);
    a.Add(1);
    bool thrown = false;
    try {
        a.SetSize(-1);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(a.GetSize(), 1);
}
