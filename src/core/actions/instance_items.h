// One stored value of one placement, kept by value in the arrays of the move and multi-object
// actions. Each item holds its placement with a reference; its exchange swaps the stored value
// with the placement's.
#pragma once

#include <cstdint>
#include <vector>

#include "model/object_instance.h"
#include "model/ref_object.h"
#include "raster/geometry.h"

namespace animotra {

template <class Field>
struct CInstanceValueItem {
    using Type = typename Field::Type;
    CInstanceValueItem(CObjectInstance* inst, Type v) : instance(inst), value(v) {}
    Type GetValue() const { return Field::Get(*instance); }
    void SetValue(const Type* v) { Field::Set(*instance, *v); }
    void Exchange() {
        Type current = GetValue();
        SetValue(&value);
        value = current;
    }
    RefPtr<CObjectInstance> instance;
    Type value;
};

namespace item_fields {
struct Position {
    using Type = Point;  // left, top: always written together
    static Type Get(const CObjectInstance& i) { return {i.m_nLeft, i.m_nTop}; }
    static void Set(CObjectInstance& i, Type v) {
        i.m_nLeft = v.x;
        i.m_nTop = v.y;
    }
};
struct Visible {
    using Type = int32_t;
    static Type Get(const CObjectInstance& i) { return i.m_bVisible ? 1 : 0; }
    static void Set(CObjectInstance& i, Type v) { i.m_bVisible = v != 0; }
};
struct Locked {
    using Type = int32_t;
    static Type Get(const CObjectInstance& i) { return i.m_bLocked ? 1 : 0; }
    static void Set(CObjectInstance& i, Type v) { i.m_bLocked = v != 0; }
};
struct Transparency {
    using Type = uint8_t;
    static Type Get(const CObjectInstance& i) { return i.m_nTransparency; }
    static void Set(CObjectInstance& i, Type v) { i.m_nTransparency = v; }
};
}  // namespace item_fields

using CInstancePositionItem = CInstanceValueItem<item_fields::Position>;
using CInstanceVisibleItem = CInstanceValueItem<item_fields::Visible>;
using CInstanceLockItem = CInstanceValueItem<item_fields::Locked>;
using CInstanceTransparencyItem = CInstanceValueItem<item_fields::Transparency>;

using CInstancePositionItemArray = std::vector<CInstancePositionItem>;
using CInstanceVisibleItemArray = std::vector<CInstanceVisibleItem>;
using CInstanceLockItemArray = std::vector<CInstanceLockItem>;
using CInstanceTransparencyItemArray = std::vector<CInstanceTransparencyItem>;

template <class Item>
void ExchangeItems(std::vector<Item>& items) {
    for (Item& item : items) item.Exchange();
}

}  // namespace animotra
