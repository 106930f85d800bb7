/*
 * Each setter copies the stored value, hands that copy to an undo action and only then overwrites
 * the field, so the action is built while the model is still in its old state. The animation
 * setters write document fields directly; the frame setters go through IsEditableFrame first and
 * may notify the windows after the write.
 */
#include "actions/page_commands.h"

#include "actions/frame_actions.h"

namespace animotra {

namespace {
void Push(CAnimotraDoc& doc, std::unique_ptr<CUndoAction> action) {
    doc.m_undoManager.PushAction(std::move(action));
    doc.SetModifiedFlag(true);
}
constexpr int kOptimizeMode = 2;
}  // namespace

bool SetAnimationLoop(CAnimotraDoc& doc, bool loopForever) {
    if (doc.m_bLoopForever == loopForever) return false;
    const int32_t old = doc.m_bLoopForever ? 1 : 0;
    Push(doc, std::make_unique<CModifyAnimationLoopAction>(doc, &old));
    doc.m_bLoopForever = loopForever;
    return true;
}

bool SetAnimationRepeatCount(CAnimotraDoc& doc, int32_t count) {
    if (doc.m_nRepeatCount == count) return false;
    const int32_t old = doc.m_nRepeatCount;
    Push(doc, std::make_unique<CModifyAnimationRepeatAction>(doc, &old));
    doc.m_nRepeatCount = count;
    return true;
}

bool SetAnimationComment(CAnimotraDoc& doc, const std::string& comment) {
    if (doc.m_strComment == comment) return false;
    const std::string old = doc.m_strComment;
    Push(doc, std::make_unique<CModifyAnimationCommentAction>(doc, &old));
    doc.m_strComment = comment;
    return true;
}

bool IsEditableFrame(const CAnimotraDoc& doc, const CAnimFrame* frame) {
    // The null test comes first, so a null frame is refused without a lookup; a frame the document
    // no longer lists has a negative index.
    return frame && doc.GetFrameIndex(frame) >= 0;
}

bool SetFrameDelay(CAnimotraDoc& doc, CAnimFrame* frame, uint16_t delay) {
    if (!IsEditableFrame(doc, frame) || frame->m_nDelay == delay) return false;
    // The old delay is held as signed 16 bits: 40000 becomes -25536, which is the same bit
    // pattern.
    const int16_t old = int16_t(frame->m_nDelay);
    Push(doc, std::make_unique<CModifyFrameDelayAction>(doc, frame, &old));
    frame->m_nDelay = delay;
    if (IDocWindows* w = doc.Windows()) w->InvalidateFramesListRow(doc.GetFrameIndex(frame));
    return true;
}

bool ToggleFrameInterlace(CAnimotraDoc& doc, CAnimFrame* frame) {
    if (!IsEditableFrame(doc, frame)) return false;
    // The flag is reduced to 0 or 1 for the action, while the XOR below flips only this bit: 0x41
    // gives old = 1 and leaves 0x01.
    const int32_t old = (frame->m_nIDFlags & 0x40) ? 1 : 0;
    Push(doc, std::make_unique<CModifyFrameInterlaceAction>(doc, frame, &old));
    frame->m_nIDFlags ^= 0x40;
    if (IDocWindows* w = doc.Windows(); w && w->WorkspaceMode() == kOptimizeMode)
        w->UpdateOptimizeFileSize();
    return true;
}

}  // namespace animotra
