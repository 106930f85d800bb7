#include "model/ref_list.h"

#include <gtest/gtest.h>

#include "model/ref_object.h"

namespace animotra {
namespace {

struct Item : CRefObject {
    explicit Item(int* deaths) : deaths(deaths) {}
    ~Item() override { ++*deaths; }
    int* deaths;
};

TEST(RefCountedList, EveryInsertionHoldsAReferenceAndRemovalReleasesIt) {
    int deaths = 0;
    auto* a = new Item(&deaths);
    auto* b = new Item(&deaths);
    auto* c = new Item(&deaths);
    {
        CRefCountedList<Item> list;
        list.AddTail(a);
        ASSERT_TRUE(list.InsertBefore(0, b));  // an insertion like the others: one reference
        EXPECT_EQ(b->GetRefCount(), 1);
        EXPECT_EQ(list.AddUnique(a), 1);
        EXPECT_EQ(a->GetRefCount(), 1);
        EXPECT_EQ(list.AddUnique(c), 2);
        EXPECT_FALSE(list.InsertBefore(5, c));
        EXPECT_EQ(c->GetRefCount(), 1);

        CRefCountedList<Item> other;
        other.CopyFrom(list);
        EXPECT_EQ(a->GetRefCount(), 2);
        other.CopyFrom(other);  // copying onto itself keeps everything
        EXPECT_EQ(other.GetCount(), 3);
        list.Remove(b);
        EXPECT_EQ(deaths, 0);  // still held by the other list
        list.Remove(b);        // absent: nothing
        other.ReleaseAll();
        EXPECT_EQ(deaths, 1);  // b had its last holder in other
        EXPECT_EQ(list.IndexOf(c), 1);
    }
    EXPECT_EQ(deaths, 3);
}

TEST(RefCountedList, InsertAtAppendsAtCountAndRefusesBeyondIt) {
    int deaths = 0;
    CRefCountedList<Item> list;
    auto* a = new Item(&deaths);
    auto* b = new Item(&deaths);
    RefPtr<Item> beyond(new Item(&deaths));
    list.AddTail(a);
    EXPECT_EQ(list.InsertAt(b, 1), 1);  // index == count appends
    EXPECT_EQ(list.GetTail(), b);
    EXPECT_EQ(list.InsertAt(a, 0), 0);  // present: its index, nothing else
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.InsertAt(beyond.get(), 3), -1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(beyond->GetRefCount(), 1);
    EXPECT_EQ(list.InsertAt(beyond.get(), 0), 0);
    EXPECT_EQ(list.GetHead(), beyond.get());
}

}  // namespace
}  // namespace animotra
