#pragma once

#include "AXElement.h"
#include "ActionTarget.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// Describes what the user acted on, from the desktop's accessibility interface: the control under a
// point, the focused control, the frontmost window's frame, and whether focus sits in a password
// field. A read that fails leaves its field empty; no call throws. Text the user typed into a field
// is never taken for a label, so neither typed text nor a password can end up in a step title.
// On the thread the accessibility library runs on.
class AXInspector {
public:
    // On the desktop's accessibility interface.
    AXInspector();
    explicit AXInspector(std::shared_ptr<AccessibilityService> service);

    // `answered`, when given, is false when the application at the point did not answer.
    ActionTarget target(QPointF point, bool* answered = nullptr) const;
    ActionTarget focusedTarget() const;
    std::optional<QRectF> frontmostWindowFrame() const;
    bool isFocusedFieldSecure() const;
    // The password fields of the frontmost application shown at least partly inside `area`.
    SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) const;

    // Whether an element's value may serve as its label.
    static bool mayReadValue(const std::optional<QString>& role, const std::optional<QString>& subrole);
    // One line (line breaks become single spaces), trimmed, at most `limit` characters plus "…".
    static QString condense(const QString& text, qsizetype limit);

    static constexpr qsizetype labelLimit = 60;
    static constexpr qsizetype longTextLimit = 120;
    static constexpr int interactiveSearchLimit = 10;
    static constexpr int ancestryLimit = 6;
    static constexpr int windowClimbLimit = 12;
    // How deep and how many of an item's shown parts are read in search of the text it shows.
    static constexpr int partDepthLimit = 4;
    static constexpr int partSearchLimit = 16;

private:
    struct Interactive {
        AXElementRef element;
        std::optional<QString> label;
    };

    ActionTarget baseTarget() const;
    std::optional<QString> bestLabel(AXElement& element) const;
    // The text of the label that names the element (a "labelled by" relation, a label beside it).
    std::optional<QString> titleElementLabel(AXElement& element) const;
    // The text a passive text element shows: its title, else its value.
    std::optional<QString> shownText(AXElement& element) const;
    // The text shown by a control without a name of its own that names it before its description,
    // from the element hit (the control itself, or a part of it); none when its other labels name it.
    std::optional<QString> shownLabel(AXElement& control, AXElement& hit) const;
    // The first text an item's parts show, its controls' aside.
    std::optional<QString> firstShownText(AXElement& item) const;
    Interactive bestInteractiveElement(const AXElementRef& hit) const;
    QStringList ancestryLabels(AXElement& element) const;
    std::optional<QRectF> frame(AXElement& element) const;
    std::optional<QString> enclosingWindowTitle(AXElement& element) const;
    ActionTarget describe(AXElement& element, const std::optional<QString>& label,
                          const std::function<ActionTarget()>& fallbackApp) const;
    AXElementRef focusedElement() const;

    std::shared_ptr<AccessibilityService> m_service;
};

} // namespace qv
