#include "ChangeReview.h"

#include "QVLocalized.h"

namespace qv {

ChangeReview::ChangeReview(DocumentChangeSet changeSet) : m_changeSet(std::move(changeSet)) {}

ChangeReview::Footer ChangeReview::footer() const
{
    if (m_hasApplied)
        return Footer::applied;
    return m_changeSet.changes().empty() ? Footer::noChanges : Footer::reviewing;
}

void ChangeReview::toggle(const DocumentChangeID& id)
{
    if (m_hasApplied)
        return;
    if (!m_acceptedIDs.remove(id))
        m_acceptedIDs.insert(id);
}

void ChangeReview::acceptAll()
{
    if (!m_hasApplied)
        m_acceptedIDs = m_changeSet.allIDs();
}

std::optional<QSet<DocumentChangeID>> ChangeReview::apply()
{
    if (!canApply())
        return std::nullopt;
    m_hasApplied = true;
    return m_acceptedIDs;
}

void ChangeReview::undo()
{
    m_hasApplied = false;
}

std::optional<QString> ChangeReview::countText() const
{
    if (m_changeSet.changes().empty())
        return std::nullopt;
    return QVLocalizedPlural("editor.ai.review.count", qint64(m_changeSet.changes().size()));
}

QString ChangeReview::applyTitle() const
{
    return QVLocalized("editor.ai.review.apply", qint64(m_acceptedIDs.size()));
}

namespace {

QString symbolOf(const DocumentChange& change)
{
    switch (change.kind) {
    case DocumentChangeKind::documentName:
        return QStringLiteral("doc.text");
    case DocumentChangeKind::title:
        return QStringLiteral("textformat");
    case DocumentChangeKind::caption:
        return QStringLiteral("text.alignleft");
    case DocumentChangeKind::visibility:
        return change.afterIsSkipped.value_or(false) ? QStringLiteral("eye.slash") : QStringLiteral("eye");
    case DocumentChangeKind::order:
        return QStringLiteral("arrow.up.arrow.down");
    }
    return {};
}

ChangeReviewRowContent::ValueLine valueLine(const QString& label, const QString& value)
{
    if (value.isEmpty())
        return {label, QVLocalized("editor.ai.review.empty"), true};
    return {label, value, false};
}

} // namespace

ChangeReviewRowContent ChangeReviewRowContent::of(const DocumentChange& change)
{
    ChangeReviewRowContent content;
    content.iconName = symbolOf(change);
    const QString kindKey = QStringLiteral("editor.ai.review.kind.") + toString(change.kind);
    content.kindTitle = QVLocalized(kindKey);
    if (change.stepNumber)
        content.stepText = QVLocalized("editor.ai.review.step", qint64(*change.stepNumber));
    const QString before = QVLocalized("editor.ai.review.before");
    const QString after = QVLocalized("editor.ai.review.after");
    switch (change.kind) {
    case DocumentChangeKind::order:
        content.lines = {valueLine(before, orderText(change.before)), valueLine(after, orderText(change.after))};
        break;
    case DocumentChangeKind::visibility:
        content.visibilityText = change.afterIsSkipped.value_or(false)
            ? QVLocalized("editor.ai.review.visibility.remove")
            : QVLocalized("editor.ai.review.visibility.restore");
        break;
    case DocumentChangeKind::documentName:
    case DocumentChangeKind::title:
    case DocumentChangeKind::caption:
        content.lines = {valueLine(before, change.before.value(0)), valueLine(after, change.after.value(0))};
        break;
    }
    return content;
}

QString ChangeReviewRowContent::toggleTitle(bool accepted)
{
    return accepted ? QVLocalized("editor.ai.review.accepted") : QVLocalized("editor.ai.review.accept");
}

QString ChangeReviewRowContent::toggleSymbol(bool accepted)
{
    return accepted ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

QString ChangeReviewRowContent::toggleHelp(bool accepted)
{
    return accepted ? QVLocalized("editor.ai.review.accepted.help") : QVLocalized("editor.ai.review.accept.help");
}

QString ChangeReviewRowContent::orderText(const QStringList& titles)
{
    return titles.mid(0, shownOrderValues).join(QStringLiteral("  \u2192  "));
}

} // namespace qv
