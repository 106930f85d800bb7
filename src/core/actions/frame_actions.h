// Actions over the frame sequence and over values of the animation and its frames: adding,
// deleting, duplicating, reversing and moving frames, equal delays, frames or objects inserted
// from effects, banners and files, canvas and animation resizes, and the single values of the
// Animation and Frame pages.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/frame_instance_list.h"
#include "actions/instance_items.h"
#include "actions/object_commands.h"
#include "actions/undo_names.h"
#include "actions/value_actions.h"
#include "document/animotra_doc.h"

namespace animotra {

// Add (0), delete (1) or duplicate (2) frames: the frame array and the frames list's selection
// before the change, exchanged whole, with the GIF version (deleting every frame leaves a new
// blank animation, which is always "89a").
class CFrameListAction : public CUndoAction {
public:
    CFrameListAction(CAnimotraDoc& doc, int kind);
    void AddSelectedFrame(CAnimFrame* frame) { m_selection.AddTail(frame); }
    void AddFrame(CAnimFrame* frame) { m_frames.AddTail(frame); }
    // Every frame of the animation and of the frames list's selection, in order.
    void RecordFrames();
    bool Undo() override;
    bool Redo() override;
    int GetKind() const { return m_nKind; }

private:
    CAnimotraDoc* m_pDoc;
    CAnimFrameList m_selection;
    CAnimFrameList m_frames;
    int32_t m_nGifVersion = 0;
    int m_nKind;
};

// Frames in reverse order, all or only the selected ones among themselves. The frame array
// before the change is kept, so Undo puts back exactly those frames whatever is selected when
// it runs.
class CReverseFramesAction : public CExchangeAction {
public:
    // Records the animation's frame array as it is now.
    CReverseFramesAction(CAnimotraDoc& doc, bool selectedOnly);
    bool SelectedOnly() const { return m_bSelectedOnly; }

private:
    bool Exchange() override;
    CAnimotraDoc* m_pDoc;
    CAnimFrameList m_frames;
    bool m_bSelectedOnly;
};

// Move a frame to the first (0), last (1), previous (2) or next (3) place.
class CMoveFrameAction : public CUndoAction {
public:
    CMoveFrameAction(CAnimotraDoc& doc, int kind);
    void AddFrame(CAnimFrame* frame) { m_frames.AddTail(frame); }
    void RecordFrames();
    bool Undo() override;
    bool Redo() override;

private:
    CAnimotraDoc* m_pDoc;
    CAnimFrameList m_frames;
    int m_nKind;
};

class CMakeSameDelayAction : public CUndoAction {
public:
    explicit CMakeSameDelayAction(CAnimotraDoc& doc);
    void AddItem(CAnimFrame* frame, uint16_t oldDelay) { m_items.push_back({frame, oldDelay}); }
    bool Undo() override;
    bool Redo() override;

private:
    bool Exchange();
    CAnimotraDoc* m_pDoc;
    std::vector<std::pair<RefPtr<CAnimFrame>, uint16_t>> m_items;
};

// Frames or objects inserted from elsewhere. The whole structure before the insertion is kept:
// the object list with its selection, the frame array and the frames list's selection. An
// exchange rebuilds every frame's placements to match the object list that comes back, keeping
// aside the placements of the objects that leave.
class CInsertFramesAction : public CUndoAction {
public:
    CInsertFramesAction(CAnimotraDoc& doc, int kind);
    // Copies the object list and notes which of its objects the document has selected.
    void RecordObjects(const CFrameObjectList& objects);
    void AddFrames(const std::vector<CAnimFrame*>& frames);
    void SetFrameSelection(const CAnimFrameList& selection) {
        m_frameSelection.CopyFrom(selection);
    }
    // Everything above from the document as it is now.
    void RecordState();
    bool Undo() override;
    bool Redo() override;
    int GetKind() const { return m_nKind; }

protected:
    bool ExchangeStructure();
    CAnimotraDoc* m_pDoc;

private:
    CFrameObjectList m_objects;
    CFrameObjectList m_selectedObjects;
    CAnimFrameList m_frames;
    CAnimFrameList m_frameSelection;
    CFrameInstanceList m_removedInstances;
    int m_nKind;
};

// An inserted transition effect, which also changed the delay of the frame it started from.
class CInsertEffectFramesAction : public CInsertFramesAction {
public:
    using CInsertFramesAction::CInsertFramesAction;
    void SetBaseFrame(CAnimFrame* frame, uint16_t delay) {
        m_baseFrame.reset(frame);
        m_nBaseDelay = delay;
    }
    bool Undo() override;

private:
    RefPtr<CAnimFrame> m_baseFrame;
    uint16_t m_nBaseDelay = 0;
};

// The canvas size and the position of every placement the change moved.
class CResizeCanvasAction : public CExchangeAction {
public:
    explicit CResizeCanvasAction(CAnimotraDoc& doc, std::string text = "Resize canvas");
    void AddItem(CObjectInstance* instance, int left, int top) {
        m_items.emplace_back(instance, Point{left, top});
    }
    int32_t width = 0;
    int32_t height = 0;

protected:
    bool Exchange() override;
    CAnimotraDoc* m_pDoc;

private:
    CInstancePositionItemArray m_items;
};

// A resize of the whole animation: the canvas exchange and one scaling command per object.
class CResizeAnimationAction : public CResizeCanvasAction {
public:
    explicit CResizeAnimationAction(CAnimotraDoc& doc);
    void AddCommand(std::unique_ptr<CObjectCommand> command) {
        if (command) m_commands.push_back(std::move(command));
    }
    bool Undo() override;
    bool Redo() override;

private:
    CObjectCommandList m_commands;
};

// Values of the animation (no reference: the document is the animation) and of a frame.
template <class T>
class CAnimationValueChangeAction : public CValueChangeAction<T> {
public:
    CAnimationValueChangeAction(CAnimotraDoc& doc, const T* oldValue, std::string text)
        : CValueChangeAction<T>(doc, nullptr, oldValue, std::move(text)) {}

protected:
    void Refresh() override {
        if (this->m_pDoc->Windows()) this->m_pDoc->Windows()->ReloadAnimationPage();
    }
};

class CModifyAnimationLoopAction : public CAnimationValueChangeAction<int32_t> {
public:
    CModifyAnimationLoopAction(CAnimotraDoc& doc, const int32_t* old)
        : CAnimationValueChangeAction(doc, old, "Modify Animation's Loop") {}

protected:
    int32_t GetValue() const override { return m_pDoc->m_bLoopForever ? 1 : 0; }
    void SetValue(const int32_t* v) override { m_pDoc->m_bLoopForever = *v != 0; }
};

class CModifyAnimationRepeatAction : public CAnimationValueChangeAction<int32_t> {
public:
    CModifyAnimationRepeatAction(CAnimotraDoc& doc, const int32_t* old)
        : CAnimationValueChangeAction(doc, old, "Modify Animation's Repeat Times") {}

protected:
    int32_t GetValue() const override { return m_pDoc->m_nRepeatCount; }
    void SetValue(const int32_t* v) override { m_pDoc->m_nRepeatCount = *v; }
};

class CModifyAnimationCommentAction : public CAnimationValueChangeAction<std::string> {
public:
    CModifyAnimationCommentAction(CAnimotraDoc& doc, const std::string* old)
        : CAnimationValueChangeAction(doc, old, "Modify Animation's Comment") {}

protected:
    std::string GetValue() const override { return m_pDoc->GetComment(); }
    void SetValue(const std::string* v) override { m_pDoc->m_strComment = *v; }
};

template <class T>
class CFrameValueChangeAction : public CValueChangeAction<T> {
public:
    CFrameValueChangeAction(CAnimotraDoc& doc, CAnimFrame* frame, const T* oldValue,
                            std::string text)
        : CValueChangeAction<T>(doc, nullptr, oldValue, std::move(text)), m_frame(frame) {}
    CAnimFrame* GetFrame() const { return m_frame.get(); }
    const void* EditedTarget() const override { return m_frame.get(); }

protected:
    bool CanExchange() const override { return m_frame != nullptr; }
    void Refresh() override {
        if (this->m_pDoc->Windows()) this->m_pDoc->Windows()->ReloadFramePage(m_frame.get());
    }
    RefPtr<CAnimFrame> m_frame;
};

class CModifyFrameInterlaceAction : public CFrameValueChangeAction<int32_t> {
public:
    CModifyFrameInterlaceAction(CAnimotraDoc& doc, CAnimFrame* frame, const int32_t* old)
        : CFrameValueChangeAction(doc, frame, old, "Modify Frame's interlacing") {}

protected:
    int32_t GetValue() const override { return (m_frame->m_nIDFlags & 0x40) ? 1 : 0; }
    void SetValue(const int32_t* v) override {
        m_frame->m_nIDFlags =
            uint8_t(*v ? m_frame->m_nIDFlags | 0x40 : m_frame->m_nIDFlags & ~0x40);
    }
};

class CModifyFrameDelayAction : public CFrameValueChangeAction<int16_t> {
public:
    CModifyFrameDelayAction(CAnimotraDoc& doc, CAnimFrame* frame, const int16_t* old)
        : CFrameValueChangeAction(doc, frame, old, "Modify Frame's Delay") {}

protected:
    int16_t GetValue() const override { return int16_t(m_frame->m_nDelay); }
    void SetValue(const int16_t* v) override { m_frame->m_nDelay = uint16_t(*v); }
    void Refresh() override;
};

}  // namespace animotra
