#include "DocumentChangeSet.h"

#include "UnicodeText.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

// The position of the first step with each identifier.
QHash<QUuid, qsizetype> firstPositions(const std::vector<CaptureStep>& steps)
{
    QHash<QUuid, qsizetype> positions;
    positions.reserve(qsizetype(steps.size()));
    for (qsizetype i = 0; i < qsizetype(steps.size()); ++i) {
        if (!positions.contains(steps[std::size_t(i)].id))
            positions.insert(steps[std::size_t(i)].id, i);
    }
    return positions;
}

bool same(const QString& a, const QString& b)
{
    return UnicodeText::canonicallyEqual(a, b);
}

DocumentChange stepChange(DocumentChangeID id, int stepNumber, QString before, QString after)
{
    return {.id = id, .kind = id.kind(), .stepID = id.stepID(), .stepNumber = stepNumber,
            .before = {std::move(before)}, .after = {std::move(after)}};
}

} // namespace

DocumentChangeSet::DocumentChangeSet(const CaptureSession& original, CaptureSession proposed)
    : m_proposed(std::move(proposed))
{
    if (original.id != m_proposed.id)
        return;
    const QHash<QUuid, qsizetype> proposedPositions = firstPositions(m_proposed.steps);

    if (!same(original.name, m_proposed.name)) {
        m_changes.push_back({.id = DocumentChangeID::documentName(), .kind = DocumentChangeKind::documentName,
                             .before = {original.name}, .after = {m_proposed.name}});
    }

    QSet<QUuid> shared;
    std::vector<QUuid> originalOrder;
    QStringList originalTitles;
    for (qsizetype i = 0; i < qsizetype(original.steps.size()); ++i) {
        const CaptureStep& step = original.steps[std::size_t(i)];
        const auto found = proposedPositions.constFind(step.id);
        if (found == proposedPositions.cend() || shared.contains(step.id))
            continue;
        shared.insert(step.id);
        originalOrder.push_back(step.id);
        originalTitles.append(step.title);
        const CaptureStep& candidate = m_proposed.steps[std::size_t(*found)];
        const int number = int(i + 1);
        if (!same(step.title, candidate.title))
            m_changes.push_back(stepChange(DocumentChangeID::title(step.id), number, step.title, candidate.title));
        if (!same(step.caption, candidate.caption))
            m_changes.push_back(
                stepChange(DocumentChangeID::caption(step.id), number, step.caption, candidate.caption));
        if (step.isSkipped != candidate.isSkipped) {
            DocumentChange change =
                stepChange(DocumentChangeID::visibility(step.id), number, step.title, candidate.title);
            change.beforeIsSkipped = step.isSkipped;
            change.afterIsSkipped = candidate.isSkipped;
            m_changes.push_back(std::move(change));
        }
    }

    std::vector<QUuid> proposedOrder;
    QStringList proposedTitles;
    for (qsizetype i = 0; i < qsizetype(m_proposed.steps.size()); ++i) {
        const CaptureStep& step = m_proposed.steps[std::size_t(i)];
        if (shared.contains(step.id) && proposedPositions.value(step.id) == i) {
            proposedOrder.push_back(step.id);
            proposedTitles.append(step.title);
        }
    }
    if (originalOrder != proposedOrder) {
        m_changes.push_back({.id = DocumentChangeID::order(), .kind = DocumentChangeKind::order,
                             .before = originalTitles, .after = proposedTitles});
    }
}

QSet<DocumentChangeID> DocumentChangeSet::allIDs() const
{
    QSet<DocumentChangeID> ids;
    for (const DocumentChange& change : m_changes)
        ids.insert(change.id);
    return ids;
}

CaptureSession DocumentChangeSet::applying(const QSet<DocumentChangeID>& acceptedIDs, CaptureSession session) const
{
    if (session.id != m_proposed.id || acceptedIDs.isEmpty())
        return session;
    const QHash<QUuid, qsizetype> proposedPositions = firstPositions(m_proposed.steps);

    if (acceptedIDs.contains(DocumentChangeID::documentName())) {
        session.name = m_proposed.name;
        session.nameIntelligenceSource = m_proposed.nameIntelligenceSource;
    }

    for (CaptureStep& step : session.steps) {
        const auto found = proposedPositions.constFind(step.id);
        if (found == proposedPositions.cend())
            continue;
        const CaptureStep& candidate = m_proposed.steps[std::size_t(*found)];
        bool accepted = false;
        if (acceptedIDs.contains(DocumentChangeID::title(step.id))) {
            step.title = candidate.title;
            accepted = true;
        }
        if (acceptedIDs.contains(DocumentChangeID::caption(step.id))) {
            step.caption = candidate.caption;
            accepted = true;
        }
        if (acceptedIDs.contains(DocumentChangeID::visibility(step.id))) {
            step.isSkipped = candidate.isSkipped;
            accepted = true;
        }
        if (accepted)
            step.intelligence = candidate.intelligence;
    }

    if (acceptedIDs.contains(DocumentChangeID::order())) {
        // The proposal's steps by their proposed position, then the others by their own.
        const auto sortKey = [&](qsizetype position) {
            const auto found = proposedPositions.constFind(session.steps[std::size_t(position)].id);
            return found == proposedPositions.cend() ? std::pair{1, position} : std::pair{0, *found};
        };
        std::vector<qsizetype> positions(session.steps.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::stable_sort(positions.begin(), positions.end(),
                         [&](qsizetype a, qsizetype b) { return sortKey(a) < sortKey(b); });
        std::vector<CaptureStep> reordered;
        reordered.reserve(session.steps.size());
        for (const qsizetype position : positions)
            reordered.push_back(std::move(session.steps[std::size_t(position)]));
        session.steps = std::move(reordered);
    }
    return session;
}

} // namespace qv
