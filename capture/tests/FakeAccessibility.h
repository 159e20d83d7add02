#pragma once

#include "AXElement.h"

#include <QHash>

#include <map>
#include <vector>

namespace qv::test {

// An accessibility tree built by hand: each element answers exactly the attributes it was given,
// and counts how often its value was asked for.
class FakeElement final : public AXElement {
public:
    std::optional<QString> string(AXAttribute attribute) override
    {
        if (attribute == AXAttribute::value)
            ++valueReads;
        const auto found = strings.find(attribute);
        return found == strings.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<bool> boolean(AXAttribute attribute) override
    {
        const auto found = booleans.find(attribute);
        return found == booleans.end() ? std::nullopt : std::optional(found->second);
    }
    AXElementRef element(AXAttribute attribute) override
    {
        const auto found = elements.find(attribute);
        return found == elements.end() ? nullptr : found->second;
    }
    std::vector<AXElementRef> shownChildren(int limit) override
    {
        ++childrenReads;
        std::vector<AXElementRef> shown;
        for (const auto& child : children) {
            if (int(shown.size()) == limit)
                break;
            if (auto held = child.lock())
                shown.push_back(std::move(held));
        }
        return shown;
    }
    std::optional<QPointF> position() override { return origin; }
    std::optional<QSizeF> size() override { return extent; }
    std::optional<qint64> processID() override { return pid; }

    std::map<AXAttribute, QString> strings;
    std::map<AXAttribute, bool> booleans;
    std::map<AXAttribute, AXElementRef> elements;
    // Held by whoever holds them: a child holds its parent.
    std::vector<std::weak_ptr<FakeElement>> children;
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    std::optional<qint64> pid;
    int valueReads = 0;
    int childrenReads = 0;
};

// Makes an element with a role and, optionally, a title, below a parent (as its last child).
inline std::shared_ptr<FakeElement> makeElement(const QString& role, const std::optional<QString>& title = {},
                                                const std::shared_ptr<FakeElement>& parent = nullptr)
{
    auto element = std::make_shared<FakeElement>();
    if (!role.isEmpty())
        element->strings[AXAttribute::role] = role;
    if (title)
        element->strings[AXAttribute::title] = *title;
    if (parent) {
        element->elements[AXAttribute::parent] = parent;
        parent->children.push_back(element);
    }
    return element;
}

class FakeAccessibilityService final : public AccessibilityService {
public:
    AXElementRef elementAt(QPointF point, bool* answered = nullptr) override
    {
        lastPoint = point;
        if (answered)
            *answered = answering;
        return hit;
    }
    AXElementRef applicationElement(qint64 processID) override
    {
        return applications.value(processID);
    }
    std::optional<RunningApplication> frontmostApplication() override { return frontmost; }
    std::optional<RunningApplication> runningApplication(qint64 processID) override
    {
        const auto found = running.find(processID);
        return found == running.end() ? std::nullopt : std::optional(found->second);
    }
    SecureFieldSearch secureFieldFrames(const QRectF&, SecureFieldWalk) override { return {}; }

    AXElementRef hit;
    bool answering = true; // the application at the point answers the bus
    QPointF lastPoint;
    QHash<qint64, AXElementRef> applications;
    std::optional<RunningApplication> frontmost;
    std::map<qint64, RunningApplication> running;
};

} // namespace qv::test
