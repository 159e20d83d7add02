#pragma once

#include "EnumText.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qv {

// What a reviewable change touches.
enum class DocumentChangeKind { documentName, title, caption, visibility, order };

template <>
struct EnumText<DocumentChangeKind> {
    static constexpr std::array cases{std::pair{DocumentChangeKind::documentName, "documentName"},
                                      std::pair{DocumentChangeKind::title, "title"},
                                      std::pair{DocumentChangeKind::caption, "caption"},
                                      std::pair{DocumentChangeKind::visibility, "visibility"},
                                      std::pair{DocumentChangeKind::order, "order"}};
};

// The identity of a change: the document's name, the title, caption or visibility of one step, or
// the order of the steps. The review hands back a set of them as the accepted changes.
class DocumentChangeID {
public:
    static DocumentChangeID documentName() { return {DocumentChangeKind::documentName, std::nullopt}; }
    static DocumentChangeID title(const QUuid& stepID) { return {DocumentChangeKind::title, stepID}; }
    static DocumentChangeID caption(const QUuid& stepID) { return {DocumentChangeKind::caption, stepID}; }
    static DocumentChangeID visibility(const QUuid& stepID) { return {DocumentChangeKind::visibility, stepID}; }
    static DocumentChangeID order() { return {DocumentChangeKind::order, std::nullopt}; }

    DocumentChangeKind kind() const { return m_kind; }
    // The step concerned; none for the name and the order.
    const std::optional<QUuid>& stepID() const { return m_stepID; }

    bool operator==(const DocumentChangeID&) const = default;

private:
    DocumentChangeID(DocumentChangeKind kind, std::optional<QUuid> stepID) : m_kind(kind), m_stepID(stepID) {}

    DocumentChangeKind m_kind;
    std::optional<QUuid> m_stepID;
};

size_t qHash(const DocumentChangeID& id, size_t seed = 0);

// One reviewable change with the texts the author has now and the proposed ones. A visibility
// change shows the step's titles and carries both skip flags; an order change lists the titles of
// the steps both sides have, in each side's order.
struct DocumentChange {
    DocumentChangeID id;
    DocumentChangeKind kind;
    std::optional<QUuid> stepID{};
    std::optional<int> stepNumber{}; // counted from 1 over every step of the compared session
    QStringList before{};
    QStringList after{};
    std::optional<bool> beforeIsSkipped{};
    std::optional<bool> afterIsSkipped{};

    bool operator==(const DocumentChange&) const = default;
};

} // namespace qv
