#include "MenuActions.h"

#include "AppDelegate.h"
#include "AppSettings.h"
#include "editor/EditorModel.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"

#include <QApplication>
#include <QWidget>

namespace qv {

EditorWindowController* MenuActions::frontmostEditor() const
{
    return dynamic_cast<EditorWindowController*>(m_delegate.activeEditor());
}

void MenuActions::showAbout()
{
    m_delegate.showAbout();
}

void MenuActions::checkForUpdates()
{
    m_delegate.checkForUpdates();
}

void MenuActions::showSettings()
{
    m_delegate.showSettings();
}

void MenuActions::openFeedback()
{
    m_delegate.sendFeedback();
}

void MenuActions::quit()
{
    m_delegate.terminate();
}

void MenuActions::newCapture()
{
    m_delegate.windowController().presentCaptureSheet();
}

void MenuActions::stopCapture()
{
    if (m_delegate.coordinator().state() != CaptureCoordinator::State::idle)
        m_delegate.finishCapture();
}

bool MenuActions::canStopCapture() const
{
    const CaptureCoordinator::State state = m_delegate.coordinator().state();
    return state == CaptureCoordinator::State::capturing || state == CaptureCoordinator::State::paused;
}

CaptureCoordinator& MenuActions::coordinator() const
{
    return m_delegate.coordinator();
}

void MenuActions::quickStartCapture()
{
    if (m_delegate.coordinator().state() == CaptureCoordinator::State::idle)
        m_delegate.beginCapture(
            m_delegate.settings().defaultMode(), CaptureOptions::fromSettings(m_delegate.settings()));
}

void MenuActions::manualShot()
{
    m_delegate.coordinator().captureManualStep();
}

void MenuActions::undoLastStep()
{
    m_delegate.coordinator().undoLastStep();
}

void MenuActions::togglePause()
{
    m_delegate.togglePause();
}

void MenuActions::showWindow()
{
    m_delegate.windowController().show();
}

void MenuActions::importProjectPackage()
{
    m_delegate.importProjectPackage();
}

void MenuActions::exportProjectPackage()
{
    m_delegate.exportProjectPackage();
}

void MenuActions::exportFrontmost()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->exportDocument();
}

void MenuActions::closeWindow()
{
    if (QWidget* window = QApplication::activeWindow())
        window->close();
}

void MenuActions::undoFrontmost()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->undo();
}

void MenuActions::redoFrontmost()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->redo();
}

void MenuActions::deleteSelectedMark()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->model().deleteSelectedCanvasObject();
}

void MenuActions::duplicateStep()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->duplicateSelectedStep();
}

void MenuActions::mergeSteps()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->mergeSteps();
}

void MenuActions::insertNote()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->insertNote();
}

void MenuActions::insertSection()
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->insertSection();
}

void MenuActions::selectTool(EditorTool tool)
{
    if (EditorWindowController* editor = frontmostEditor())
        editor->model().setTool(tool);
}

void MenuActions::editText(const char* slot)
{
    if (canEditText(slot))
        QMetaObject::invokeMethod(QApplication::focusWidget(), slot);
}

bool MenuActions::canEditText(const char* slot) const
{
    const QWidget* focused = QApplication::focusWidget();
    return focused && focused->metaObject()->indexOfMethod(QByteArray(QByteArray(slot) + "()").constData()) >= 0;
}

bool MenuActions::canUndo() const
{
    const EditorWindowController* editor = frontmostEditor();
    return editor && editor->model().canUndo();
}

bool MenuActions::canRedo() const
{
    const EditorWindowController* editor = frontmostEditor();
    return editor && editor->model().canRedo();
}

bool MenuActions::canDeleteSelectedMark() const
{
    const EditorWindowController* editor = frontmostEditor();
    return editor && (editor->model().selectedAnnotationID() || editor->model().isClickHighlightSelected());
}

bool MenuActions::canDuplicateStep() const
{
    const EditorWindowController* editor = frontmostEditor();
    return editor && editor->canDuplicateSelectedStep();
}

bool MenuActions::canMergeSteps() const
{
    const EditorWindowController* editor = frontmostEditor();
    return editor && editor->canMergeSteps();
}

} // namespace qv
