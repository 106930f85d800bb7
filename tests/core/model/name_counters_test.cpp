/*
 * Checks two small pieces of bookkeeping: per-kind name numbering, with a partial reset for a new
 * document, and reference counting, where a destructor counter shows the exact moment an object is
 * deleted.
 */
#include "model/name_counters.h"

#include <gtest/gtest.h>

#include "model/ref_object.h"

namespace animotra {
namespace {

TEST(NameCounters, NumberFromOneAndResetOnlyTheFirstFour) {
    CNameCounters c;
    EXPECT_EQ(c.NextObjectName(), "Obj - 1");
    EXPECT_EQ(c.NextObjectName(), "Obj - 2");
    EXPECT_EQ(c.NextRectangleName(), "Rectangle - 1");
    EXPECT_EQ(c.NextEllipseName(), "Ellipse - 1");
    EXPECT_EQ(c.NextPolygonName(), "Polygon - 1");
    EXPECT_EQ(c.NextTextName(), "Text - 1");
    EXPECT_EQ(c.NextSymbolName(), "Symbol - 1");
    c.ResetForNewDocument();
    EXPECT_EQ(c.NextObjectName(), "Obj - 1");
    EXPECT_EQ(c.NextRectangleName(), "Rectangle - 1");
    EXPECT_EQ(c.NextEllipseName(), "Ellipse - 1");
    EXPECT_EQ(c.NextPolygonName(), "Polygon - 1");
    // The reset leaves these two counters running, so the second request gives 2.
    EXPECT_EQ(c.NextTextName(), "Text - 2");
    EXPECT_EQ(c.NextSymbolName(), "Symbol - 2");
}

struct Tracked : CRefObject {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(RefObject, ReleaseDeletesAtLastHolderAndOnUnheldObject) {
    int deaths = 0;
    {
        RefPtr<Tracked> a(new Tracked(&deaths));
        RefPtr<Tracked> b = a;
        // Taking the raw pointer counts one holder and copying the RefPtr a second; reset then
        // leaves one, so deletion waits for a's scope to end.
        EXPECT_EQ(a->GetRefCount(), 2);
        b.reset();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    (new Tracked(&deaths))->Release();  // count 0 before the decrement: deleted
    EXPECT_EQ(deaths, 2);
}

}  // namespace
}  // namespace animotra
