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
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->metaObject()->indexOfMethod(QByteArray(QByteArray(slot) + "()").constData()) >= 0)
        QMetaObject::invokeMethod(focused, slot);
}

} // namespace qv
