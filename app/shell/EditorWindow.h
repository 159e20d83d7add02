#pragma once

#include "CaptureSession.h"

#include <optional>

class QWidget;

namespace qv {

// How far the work after a capture has got in reading the guide's pictures for sensitive text:
// steps read, of all steps and one more for the rest of that work.
struct TextPassProgress {
    int completed = 0;
    int total = 0;
    friend bool operator==(const TextPassProgress&, const TextPassProgress&) = default;
};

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
    // The work after the capture reads the guide's pictures for sensitive text and has got this far;
    // none once it has ended and what it proposed was merged (or when it does not run). Nothing of
    // the guide may leave before then.
    virtual void setTextPassProgress(std::optional<TextPassProgress> progress) = 0;
};

} // namespace qv
