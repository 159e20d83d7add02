#pragma once

#include "DocumentChangeSet.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// What the change-review sheet holds while the author goes through a change set: which changes
// are accepted and whether they have been applied. It edits nothing itself: its owner applies the
// accepted changes, undoes them and closes the sheet.
class ChangeReview {
public:
    // Which buttons the footer offers.
    enum class Footer {
        reviewing, // Cancel, Accept all, Apply
        applied,   // Undo, Done
        noChanges, // Done
    };

    explicit ChangeReview(DocumentChangeSet changeSet);

    const DocumentChangeSet& changeSet() const { return m_changeSet; }
    const QSet<DocumentChangeID>& acceptedIDs() const { return m_acceptedIDs; }
    bool isAccepted(const DocumentChangeID& id) const { return m_acceptedIDs.contains(id); }
    bool hasApplied() const { return m_hasApplied; }
    Footer footer() const;

    // Accepts a change, or takes it back; nothing once applied.
    void toggle(const DocumentChangeID& id);
    // Accepts every change, whatever was accepted before; nothing once applied.
    void acceptAll();
    // Marks the accepted changes as applied and returns them (the owner applies them); nothing
    // while none is accepted.
    std::optional<QSet<DocumentChangeID>> apply();
    // Back to reviewing, with the same changes accepted.
    void undo();

    // The header's count of changes; none for an empty set.
    std::optional<QString> countText() const;
    QString applyTitle() const;
    bool canApply() const { return !m_hasApplied && !m_acceptedIDs.isEmpty(); }

private:
    DocumentChangeSet m_changeSet;
    QSet<DocumentChangeID> m_acceptedIDs;
    bool m_hasApplied = false;
};

// How one change reads in the review: its symbol, kind, step and the comparison of before and after.
struct ChangeReviewRowContent {
    // A line of the comparison: "Before" or "After" and a value, shown muted when it is the empty
    // text standing in for no characters.
    struct ValueLine {
        QString label;
        QString value;
        bool isEmpty = false;
        bool operator==(const ValueLine&) const = default;
    };

    QString iconName;
    QString kindTitle;
    std::optional<QString> stepText;
    // Two lines for a name, a title, a caption or the order; none for a visibility change.
    std::vector<ValueLine> lines;
    // The one line of a visibility change.
    std::optional<QString> visibilityText;

    static ChangeReviewRowContent of(const DocumentChange& change);
    // The accept toggle: its title, symbol and tool tip.
    static QString toggleTitle(bool accepted);
    static QString toggleSymbol(bool accepted);
    static QString toggleHelp(bool accepted);

    // At most the first six values joined by arrows; nothing marks those left out.
    static QString orderText(const QStringList& titles);
    static constexpr int shownOrderValues = 6;
};

} // namespace qv
