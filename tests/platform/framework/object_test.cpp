#include "platform/framework/object.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/framework/arrays.h"

namespace {

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
class CSquareRecord : public CShape {
    DECLARE_SERIAL(CSquareRecord)
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CCircle, CShape)
IMPLEMENT_SERIAL(CSquareRecord, CShape, 1)

} // namespace

TEST(RuntimeClass, KindOfFollowsTheBaseChain) {
    CCircle c;
    const CObject& o = c;
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(o.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(o.IsKindOf(RUNTIME_CLASS(CSquareRecord)));
    EXPECT_STREQ(o.GetRuntimeClass()->m_lpszClassName, "CCircle");
    EXPECT_EQ(o.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
}

TEST(RuntimeClass, CreationAndSchemaByMacro) {
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    EXPECT_FALSE(CShape().IsSerializable());
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CCircle*>(made.get())->radius, 3);
    EXPECT_TRUE(CSquareRecord().IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(CSquareRecord)->m_wSchema, 1u);
}

TEST(RuntimeClass, FoundByName) {
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CSquareRecord"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CSquareRecord)));
    CObject* p = made.get();
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, p), nullptr);
    EXPECT_NE(DYNAMIC_DOWNCAST(CShape, p), nullptr);
}

TEST(RuntimeClass, ArraysAreObjects) {
    CStringArray a;
    a.Add("x");
    CObject* o = &a;
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CObject)));
    CStringArray b(a);
    EXPECT_EQ(b.GetSize(), 1);
}
