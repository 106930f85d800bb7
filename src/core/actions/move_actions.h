// Actions of the canvas and the objects list over several placements at once (moves, aligns,
// show/hide, lock, transparency) and over the canvas's pixel selection.
#pragma once

#include <string>

#include "actions/instance_items.h"
#include "document/animotra_doc.h"
#include "raster/selection.h"
#include "undo/undo_action.h"

namespace animotra {

// One stored value per placement; the text comes from the builder ("Move Object(s)",
// "Align Left", "Show/Hide Object(s)"...). Each exchange swaps every item and tells the views
// that objects changed in place.
template <class Item>
class CMultiObjectValueAction : public CExchangeAction {
public:
    CMultiObjectValueAction(CAnimotraDoc& doc, std::string text)
        : CExchangeAction(std::move(text)), m_pDoc(&doc) {}
    void AddItem(CObjectInstance* instance, typename Item::Type oldValue) {
        m_items.emplace_back(instance, oldValue);
    }
    const std::vector<Item>& Items() const { return m_items; }

private:
    bool Exchange() override {
        ExchangeItems(m_items);
        m_pDoc->UpdateAllViews(nullptr, HINT_OBJECTS_CHANGED, nullptr);
        return true;
    }
    CAnimotraDoc* m_pDoc;
    std::vector<Item> m_items;
};

class CMoveObjectsAction : public CMultiObjectValueAction<CInstancePositionItem> {
public:
    using CMultiObjectValueAction::AddItem;
    using CMultiObjectValueAction::CMultiObjectValueAction;
    void AddItem(CObjectInstance* instance, int left, int top) { AddItem(instance, {left, top}); }
};
using CMultiObjectVisibleAction = CMultiObjectValueAction<CInstanceVisibleItem>;
using CMultiObjectLockAction = CMultiObjectValueAction<CInstanceLockItem>;
using CMultiObjectTransparencyAction = CMultiObjectValueAction<CInstanceTransparencyItem>;

// The canvas's pixel selection before a change (rectangle 0, ellipse 1, lasso 2, magic wand 3,
// select all 4, select none 5, invert 6).
class CSelectionAction : public CUndoAction {
public:
    // selection: the canvas's selection before the change (null: none).
    CSelectionAction(CAnimotraDoc& doc, const COrvObjSelection* selection, int kind);
    bool Undo() override;
    bool Redo() override;

private:
    void Exchange();
    CAnimotraDoc* m_pDoc;
    COrvObjSelection m_selection;
    int m_nKind;
};

// The pixel selection's offset before a drag.
class CMoveSelectionAction : public CExchangeAction {
public:
    CMoveSelectionAction(CAnimotraDoc& doc, Point offset);

private:
    bool Exchange() override;
    CAnimotraDoc* m_pDoc;
    Point m_offset;
};

}  // namespace animotra
