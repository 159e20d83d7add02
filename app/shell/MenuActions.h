#pragma once

#include "editor/EditorTool.h"

namespace qv {

class AppDelegate;
class CaptureCoordinator;
class EditorWindowController;

// What the main menu and the status item's menu do, carried out on the application delegate. The
// editor commands act on the editor whose window is active and do nothing without one; the
// capture commands do nothing in a state they do not apply to.
class MenuActions {
public:
    explicit MenuActions(AppDelegate& delegate)
        : m_delegate(delegate)
    {
    }

    // The editor whose window is the active window, if any.
    EditorWindowController* frontmostEditor() const;

    void showAbout();
    void checkForUpdates();
    void showSettings();
    void openFeedback();
    void quit();

    void newCapture();
    void stopCapture();       // only while a capture runs
    void quickStartCapture(); // only while idle: the settings' mode and options
    void manualShot();
    void undoLastStep();
    void togglePause();
    void showWindow();

    void importProjectPackage();
    // Saves the active editor's guide and writes it as a project package.
    void exportProjectPackage();
    void exportFrontmost();
    void closeWindow();

    void undoFrontmost();
    void redoFrontmost();
    void deleteSelectedMark();
    void duplicateStep();
    void mergeSteps();
    void insertNote();
    void insertSection();
    void selectTool(EditorTool tool);
    // The focused text field's own cut, copy, paste and select all.
    void editText(const char* slot);

    // Whether a command can act now; the menus grey those that cannot. The editor's commands need
    // an active editor (and some a selection or a history), finishing needs a running capture.
    bool hasFrontmostEditor() const { return frontmostEditor() != nullptr; }
    bool canStopCapture() const;
    bool canUndo() const;
    bool canRedo() const;
    bool canDeleteSelectedMark() const;
    bool canDuplicateStep() const;
    bool canMergeSteps() const;
    bool canEditText(const char* slot) const;
    // The capture whose state the answers above follow.
    CaptureCoordinator& coordinator() const;

private:
    AppDelegate& m_delegate;
};

} // namespace qv
