// Small reversible edits of one object that the image, delete and resize actions keep in lists
// and replay, and the operations that perform such an edit and return the command that
// reverses it (none when nothing changed or the edit could not be made).
#pragma once

#include <memory>
#include <vector>

#include "actions/frame_instance_list.h"
#include "document/animotra_doc.h"
#include "model/frame_object.h"

namespace animotra {

class COrvObjSelection;

class CObjectCommand {
public:
    virtual ~CObjectCommand() = default;
    // True when the command ran; one that could not (a shape that renders to nothing) leaves
    // the object as it was and returns false.
    virtual bool Undo(CAnimotraDoc& doc) {
        (void)doc;
        return true;
    }
    virtual bool Redo(CAnimotraDoc& doc) {
        (void)doc;
        return true;
    }
};

using CObjectCommandList = std::vector<std::unique_ptr<CObjectCommand>>;

// Runs Undo (or Redo) on every command head to tail. When one fails, the ones already run are
// run the other way, tail to head, so the list is all or nothing.
bool UndoCommands(CObjectCommandList& list, CAnimotraDoc& doc);
bool RedoCommands(CObjectCommandList& list, CAnimotraDoc& doc);

// An object taken out of the animation with its placement in every frame.
class CRemoveObjectCommand : public CObjectCommand {
public:
    // Removes the object at once. index is where it stands in the object list before the edit
    // (-1: where it stands now). Null when the object is not in the animation.
    static std::unique_ptr<CRemoveObjectCommand> Create(CFrameObject* object, CAnimotraDoc& doc,
                                                        int index = -1);
    bool Undo(CAnimotraDoc& doc) override;  // puts it back at its index, selected
    bool Redo(CAnimotraDoc& doc) override;  // takes it out again
    int GetIndex() const { return m_nIndex; }
    CFrameObject* GetObject() const { return m_object.get(); }

private:
    CRemoveObjectCommand() = default;
    CFrameInstanceList m_removed;
    RefPtr<CFrameObject> m_object;
    int m_nIndex = -1;
};

// Removes several objects so that an undo restores the stacking order: the indices are taken
// before anything is removed and the commands are made in ascending order of index.
void RemoveObjects(CAnimotraDoc& doc, const std::vector<CFrameObject*>& objects,
                   CObjectCommandList& out);

// The object's picture before an edit (its image, or for a shape object its shape) and the
// offset by which the edit moved its placements. Each exchange swaps the stored state with the
// object's and moves the placements back (then forward again).
class CSwapImageCommand : public CObjectCommand {
public:
    // kind 0: the command holds the image (the object's picture before the edit).
    void SetImage(CFrameObject* object, int kind, SharedImage image);
    // Any other kind: the shape is held.
    void SetShape(CFrameObject* object, int kind, CShape* shape);
    void SetOffset(int dx, int dy) {
        m_nOffsetX = dx;
        m_nOffsetY = dy;
    }
    bool Undo(CAnimotraDoc& doc) override { return Exchange(doc); }
    bool Redo(CAnimotraDoc& doc) override { return Exchange(doc); }
    CFrameObject* GetObject() const { return m_object.get(); }
    int GetKind() const { return m_nKind; }
    Point GetOffset() const { return {m_nOffsetX, m_nOffsetY}; }

protected:
    bool Exchange(CAnimotraDoc& doc);

private:
    RefPtr<CFrameObject> m_object;
    int32_t m_nKind = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    SharedImage m_image;
    RefPtr<CShape> m_shape;
};

// The same with the object's shadow offsets, exchanged first.
class CSwapImagePosCommand : public CSwapImageCommand {
public:
    void SetShadowOffset(int x, int y) {
        m_nShadowOffsetX = x;
        m_nShadowOffsetY = y;
    }
    bool Undo(CAnimotraDoc& doc) override { return ExchangeAll(doc); }
    bool Redo(CAnimotraDoc& doc) override { return ExchangeAll(doc); }

private:
    bool ExchangeAll(CAnimotraDoc& doc);
    int32_t m_nShadowOffsetX = 0;
    int32_t m_nShadowOffsetY = 0;
};

// A shape object scaled by two factors: each exchange renders it scaled by their inverses and
// swaps the shadow offsets, so two exchanges give back its scale.
class CScaleObjectCommand : public CObjectCommand {
public:
    CScaleObjectCommand(double scaleX, double scaleY, CFrameObject* object, int shadowOffsetX,
                        int shadowOffsetY)
        : m_dScaleX(scaleX),
          m_dScaleY(scaleY),
          m_object(object),
          m_nShadowOffsetX(shadowOffsetX),
          m_nShadowOffsetY(shadowOffsetY) {}
    bool Undo(CAnimotraDoc& doc) override { return Exchange(doc); }
    bool Redo(CAnimotraDoc& doc) override { return Exchange(doc); }

private:
    bool Exchange(CAnimotraDoc& doc);
    double m_dScaleX, m_dScaleY;
    RefPtr<CFrameObject> m_object;
    int32_t m_nShadowOffsetX, m_nShadowOffsetY;
};

// Makes the object's pixels inside the selection transparent (its image placed at position)
// and trims what became transparent at the edges; the placements move so the remaining pixels
// stay where they were. A shape object becomes a plain image.
std::unique_ptr<CObjectCommand> EraseObjectSelection(CFrameObject* object, CAnimotraDoc& doc,
                                                     Point position,
                                                     const COrvObjSelection& selection);
// Crops the object to the selection; none when it lies wholly inside it.
std::unique_ptr<CObjectCommand> CropObjectToSelection(CFrameObject* object, CAnimotraDoc& doc,
                                                      Point position,
                                                      const COrvObjSelection& selection);
// Trims an image object (kinds 0 and 4) by the margins.
std::unique_ptr<CObjectCommand> CropObjectByMargins(CFrameObject* object, CAnimotraDoc& doc,
                                                    int left, int top, int right, int bottom);
// Scales an object by the factors: a shape object renders scaled, a plain image becomes
// transformable. The shadow offsets scale with it.
std::unique_ptr<CObjectCommand> ScaleObject(CFrameObject* object, CAnimotraDoc& doc, double scaleX,
                                            double scaleY);

}  // namespace animotra
