// Actions over the set of objects and over object images: objects created, duplicated,
// deleted, combined, pasted or painted; the stacking order; a frame made into a single object;
// image edits replayed through object commands; deletes and cuts from the canvas; erasing and
// flood fills; shape objects turned into plain images.
#pragma once

#include <memory>

#include "actions/frame_instance_list.h"
#include "actions/instance_items.h"
#include "actions/object_commands.h"
#include "actions/undo_names.h"
#include "document/animotra_doc.h"
#include "undo/undo_action.h"

namespace animotra {

// The object list before the edit with its selection, and the placements the edit took out of
// frames. Each exchange rebuilds every frame's placements to match the object list that comes
// back.
class CObjectListAction : public CUndoAction {
public:
    CObjectListAction(CAnimotraDoc& doc, int kind);
    // Copies the list and notes which of its objects the document has selected.
    void RecordObjects(const CFrameObjectList& objects);
    // A placement the edit takes out of its frame.
    void AddInstance(CAnimFrame* frame, CObjectInstance* instance) {
        m_removedInstances.Add(instance, frame);
    }
    bool Undo() override;
    bool Redo() override;
    int GetKind() const { return m_nKind; }

protected:
    void Exchange();
    CAnimotraDoc* m_pDoc;

private:
    CFrameInstanceList m_removedInstances;
    CFrameObjectList m_objects;
    CFrameObjectList m_selectedObjects;
    int m_nKind;
};

// A frame made into one object: the object list exchange, and the visible flags the command
// changed.
class CMakeFrameSingleObjectAction : public CObjectListAction {
public:
    explicit CMakeFrameSingleObjectAction(CAnimotraDoc& doc);
    void AddItem(CObjectInstance* instance, int visible) {
        m_items.emplace_back(instance, visible);
    }
    bool Undo() override;
    bool Redo() override;

private:
    CInstanceVisibleItemArray m_items;
};

// The stacking order: to front (0), to back (1), forward (2), backward (3).
class CArrangeObjectsAction : public CUndoAction {
public:
    CArrangeObjectsAction(CAnimotraDoc& doc, int kind);
    void SetObjectOrder(const CFrameObjectList& objects) { m_objects.CopyFrom(objects); }
    bool Undo() override;
    bool Redo() override;

private:
    void Exchange();
    CAnimotraDoc* m_pDoc;
    CFrameObjectList m_objects;
    int m_nKind;
};

// One command per changed object, replayed on Undo and Redo.
class CCommandListAction : public CUndoAction {
public:
    explicit CCommandListAction(CAnimotraDoc& doc) : m_pDoc(&doc) {}
    void AddCommand(std::unique_ptr<CObjectCommand> command) {
        if (command) m_commands.push_back(std::move(command));
    }
    bool IsEmpty() const { return m_commands.empty(); }
    CObjectCommandList& Commands() { return m_commands; }

protected:
    CAnimotraDoc* m_pDoc;
    CObjectCommandList m_commands;
};

// Trim (0), pencil line (1), flood (2), crop to the selection (3).
class CImageChangeAction : public CCommandListAction {
public:
    CImageChangeAction(CAnimotraDoc& doc, int kind);
    bool Undo() override;
    bool Redo() override;

private:
    int m_nKind;
};

// A pixel process (the adjustment bars and the one-click commands) over several objects.
class CImageProcessAction : public CCommandListAction {
public:
    CImageProcessAction(CAnimotraDoc& doc, int kind);
    bool Undo() override;
    bool Redo() override;

private:
    int m_nKind;
};

// Delete (kind non-zero) or cut (0) of objects from the canvas.
class CDeleteCutAction : public CCommandListAction {
public:
    CDeleteCutAction(CAnimotraDoc& doc, int kind);
    bool Undo() override;
    bool Redo() override;

protected:
    const char* Text() const { return m_nKind ? "Delete" : "Cut"; }
    int m_nKind;
};

// Delete or cut of a pixel selection: objects wholly inside are removed (the first list),
// those partly inside are erased (the second).
class CDeleteCutSelectionAction : public CDeleteCutAction {
public:
    using CDeleteCutAction::CDeleteCutAction;
    void AddEraseCommand(std::unique_ptr<CObjectCommand> command) {
        if (command) m_erased.push_back(std::move(command));
    }
    bool HasErased() const { return !m_erased.empty(); }
    bool Undo() override;
    bool Redo() override;

private:
    CObjectCommandList m_erased;
};

// The eraser (0) and the flood fill (1) on one object.
class CEraseFloodAction : public CUndoAction {
public:
    CEraseFloodAction(CAnimotraDoc& doc, int kind);
    CSwapImageCommand& Command() { return m_command; }
    bool Undo() override;
    bool Redo() override;

private:
    const char* Text() const { return m_nKind ? "flood" : "erase"; }
    CAnimotraDoc* m_pDoc;
    CSwapImageCommand m_command;
    int m_nKind;
};

// A shape object made a plain image (before painting on it): its shape and kind.
class CConvertToImageAction : public CUndoAction {
public:
    CConvertToImageAction(CAnimotraDoc& doc, CFrameObject* object, CShape* shape, int kind);
    bool Undo() override;
    bool Redo() override;

private:
    void Exchange();
    CAnimotraDoc* m_pDoc;
    RefPtr<CFrameObject> m_object;
    RefPtr<CShape> m_shape;
    int32_t m_nKind;
};

}  // namespace animotra
