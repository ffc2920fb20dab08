// Run-time class information: kinds along the base chain, creation by class, safe downcasts.
#include <gtest/gtest.h>
#include "QxMfc.h"

namespace
{
// DECLARE_DYNAMIC gives the class its name and base for IsKindOf, but no way to create objects;
// that is why CreateObject returns null for it below.
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape
{
    DECLARE_DYNCREATE(CCircle)
public:
    // Set only by construction, so reading 3 later shows that CreateObject really constructed a
    // CCircle.
    int m_nRadius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CPane : public CWnd
{
    DECLARE_DYNCREATE(CPane)
};
IMPLEMENT_DYNCREATE(CPane, CWnd)
} // namespace

TEST(RuntimeClassTest, KindsFollowTheBaseChain)
{
    CCircle circle;
    CShape shape;
    struct
    {
        const CObject* pObject;
        CRuntimeClass* pClass;
        bool bKind;
    } cases[] = {
        {&circle, RUNTIME_CLASS(CCircle), true},
        {&circle, RUNTIME_CLASS(CShape), true},
        {&circle, RUNTIME_CLASS(CObject), true},
        {&shape, RUNTIME_CLASS(CCircle), false},
        {&circle, RUNTIME_CLASS(CWnd), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pClass->m_lpszClassName);
        // IsKindOf returns a BOOL; the comparison with FALSE makes it a bool that can be matched
        // with bKind.
        EXPECT_EQ(c.bKind, c.pObject->IsKindOf(c.pClass) != FALSE);
    }
    EXPECT_STREQ("CCircle", circle.GetRuntimeClass()->m_lpszClassName);
    // The casts to CObject* hide the static type, so the answer comes from the run-time class: the
    // shape is no circle and gives null, as does a null pointer.
    EXPECT_EQ(&circle, DYNAMIC_DOWNCAST(CCircle, (CObject*)&circle));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CCircle, (CObject*)&shape));
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CCircle, (CObject*)NULL));
}

TEST(RuntimeClassTest, CreatableClassesAreMadeByTheirRuntimeClass)
{
    CObject* pObject = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(nullptr, pObject);
    CCircle* pCircle = DYNAMIC_DOWNCAST(CCircle, pObject);
    ASSERT_NE(nullptr, pCircle);
    EXPECT_EQ(3, pCircle->m_nRadius);
    delete pObject;
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CShape)->CreateObject());   // not creatable

    // A window class from another module derives from the layer's classes.
    CObject* pPane = RUNTIME_CLASS(CPane)->CreateObject();
    ASSERT_NE(nullptr, pPane);
    EXPECT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    // CDialog is derived from CWnd and is not a base of CPane, so the chain from CPane up does not
    // meet it.
    EXPECT_FALSE(pPane->IsKindOf(RUNTIME_CLASS(CDialog)));
    delete pPane;
}
