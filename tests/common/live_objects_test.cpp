#include "common/live_objects.h"
#include "platform/framework/object.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

TEST(LiveObjects, OnlyRegisteredObjectsAreValid) {
    EXPECT_EQ(IsValidObject(nullptr), 0);
    CObject* stale = nullptr;
    {
        struct Job : CObject {
            CLiveObjectMark mark{this};
        } job;
        EXPECT_NE(IsValidObject(&job), 0);
        stale = &job;
    }
    EXPECT_EQ(IsValidObject(stale), 0);
    struct Plain : CObject {
    } unregistered;
    EXPECT_EQ(IsValidObject(&unregistered), 0);
}
