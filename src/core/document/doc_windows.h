// What the document and the undo actions need from windows. The shell implements it; tests use
// a recording fake. A window that does not exist (HasView false) is simply left alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/resource_ids.h"

namespace animotra {

class CAnimFrame;
class CObjectInstance;
class CProgressCallback;
class IDocObserver;

// Answers of a question with Yes, Yes to all, No and No to all buttons.
enum QuestionAnswer : int {
    kAnswerYes = 6,
    kAnswerNo = 7,
    kAnswerYesToAll = 19,
    kAnswerNoToAll = 20
};

enum class DocView { FramesList, EditPicture, ObjectsList, Optimize, EffectsRender, MainView };

class IDocWindows {
public:
    virtual ~IDocWindows() = default;
    virtual bool HasView(DocView view) const = 0;
    // Repaints the whole client area of a view.
    virtual void InvalidateView(DocView view) = 0;
    // The object-properties bar shows this placement (null: no object).
    virtual void SetCurrentObject(CObjectInstance* instance) = 0;
    // The canvas forgets its tool state (drags, pending selection).
    virtual void ResetCanvasEditState() = 0;
    // The Optimize page drops its optimised frames.
    virtual void FreeOptimizedFrames() = 0;
    // The main view switches to its Edit page.
    virtual void ActivateEditPage() = 0;
    // The objects list refills with every placement of the shown frame, or the visible ones.
    virtual void FillObjectsList(bool allItems) = 0;
    // The objects list recomputes the transparency shown for its selected rows.
    virtual void UpdatePanelTransparency() = 0;
    // The canvas's transform tracker works on this placement (null: none).
    virtual void AttachTracker(CObjectInstance* instance) = 0;
    // Asks for a project file name; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> PromptSaveName(
        const std::filesystem::path& proposed, bool replace) = 0;
    virtual void AddToRecentFiles(const std::filesystem::path& path) = 0;
    // An error message of the string table, formatted with the argument.
    virtual void ShowMessage(int id, const std::string& argument) = 0;
    // The message of the id with the reason (a message of its own, 0 for none) as a second
    // line: why a file could not be opened, say.
    virtual void ShowMessageWithReason(int id, const std::string& argument, int reason) {
        (void)reason;
        ShowMessage(id, argument);
    }
    // A warning with its reason line, whose one number (%d) is given: a file opened with
    // only the frames before a cut, say.
    virtual void ShowWarningWithReason(int id, const std::string& argument, int reason,
                                       int number) {
        (void)number;
        ShowMessageWithReason(id, argument, reason);
    }
    // The status bar's progress (null: none shown).
    virtual CProgressCallback* StatusProgress() = 0;
    // The page the main view shows: 0 Edit, 1 Effects, 2 Optimize, 3 Preview.
    virtual int WorkspaceMode() const = 0;
    // Asks with Yes, Yes to all, No and No to all buttons; closing the box is No. Without
    // windows nothing is converted, so the default is No.
    virtual int AskYesNoAll(const std::string& text) {
        (void)text;
        return kAnswerNo;
    }
    // An information box with a text the caller composed.
    virtual void ShowInformation(const std::string& text) { (void)text; }
    // Opens a page in the user's web browser.
    virtual void OpenInBrowser(const std::filesystem::path& page) { (void)page; }
    // Whether an existing file the user did not name may be replaced. Without windows nobody
    // can be asked, so it is kept.
    virtual bool AskReplaceFile(const std::filesystem::path& path) {
        (void)path;
        return false;
    }

    // Used by undo actions; windows that do not have these pages or views keep the defaults.
    // The attached Animation page reloads its controls when its window exists.
    virtual void ReloadAnimationPage() {}
    // The attached Frame page reloads when it shows this frame.
    virtual void ReloadFramePage(CAnimFrame* frame) { (void)frame; }
    // The frames list repaints one row.
    virtual void InvalidateFramesListRow(int index) { (void)index; }
    // The Optimize page estimates the file size again (a frame's GIF flags changed).
    virtual void UpdateOptimizeFileSize() {}
    // The editing canvas as a view of the document, so an update can be kept from it (null
    // without a canvas).
    virtual IDocObserver* CanvasObserver() { return nullptr; }
};

}  // namespace animotra
