#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The items of an editor window's toolbar, in order: a flexible space, the saved state, the
// recording (only for a session with a screen recording), regenerate and preview.
namespace EditorToolbarItems {

inline const QString toolbarID = QStringLiteral("app.quillora.editorToolbar");
inline const QString flexibleSpaceID = QStringLiteral("flexibleSpace");
inline const QString savedItemID = QStringLiteral("app.quillora.savedState");
inline const QString recordingItemID = QStringLiteral("app.quillora.recording");
inline const QString regenerateItemID = QStringLiteral("app.quillora.regenerate");
inline const QString previewItemID = QStringLiteral("app.quillora.preview");

QStringList identifiers(bool hasRecording);

// A button item: its label (the button shows it after one blank), tool tip and symbol.
struct ButtonItem {
    QString label;
    QString toolTip;
    QString symbol;
    // The button's title.
    QString title() const { return QStringLiteral(" ") + label; }
    bool operator==(const ButtonItem&) const = default;
};

ButtonItem recording();
// Names the cloud model when regenerating goes through it, else the planning on this computer.
ButtonItem regenerate(bool usesConfiguredCloudIntelligence);
ButtonItem preview();

QString savedStateText(bool isSaved);

} // namespace EditorToolbarItems

} // namespace qv
