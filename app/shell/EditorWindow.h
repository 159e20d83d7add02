#pragma once

#include "CaptureSession.h"

class QWidget;

namespace qv {

// One open session's editor, as the shell asks it at quit and for its package export; the editor
// window controller implements it.
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    // Whether the application may quit over this editor: true when the author chose to discard its
    // changes, when its session is saved, or when saving it now succeeds. When the save fails the
    // editor comes forward with its save-failure alert and answers false; the alert's retry (after
    // a save that works) and discard ask the application to quit again (AppDelegate::terminate).
    virtual bool prepareForApplicationTermination() = 0;
    // Brings the editor's window forward, building it when it has none.
    virtual void show() = 0;
    // The session as edited now, unsaved changes included.
    virtual const CaptureSession& session() const = 0;
    // The window once built; none before.
    virtual QWidget* editorWindow() const = 0;
    // Writes unsaved changes now; throws the save's error when that fails. Nothing to write, nothing done.
    virtual void saveChanges() = 0;
    // Merges what the background work after the capture found (`enriched`, started from
    // `baseline`) into the session as the author has it now, saving it when it changed.
    virtual void applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline) = 0;
};

} // namespace qv
