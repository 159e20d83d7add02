#include "TypingTraces.h"

#include "ControlIdentity.h"

#include <algorithm>

namespace qv {

namespace {

std::optional<QString> applicationOf(const ActionTarget& target)
{
    return target.bundleID ? target.bundleID : target.appName;
}

QString titleKey(const std::optional<QString>& application, const QString& title)
{
    return application.value_or(QString()) + QChar(u'\n') + title;
}

} // namespace

bool TypingTraces::isSameControl(const ActionTarget& a, const ActionTarget& b)
{
    // A field may grow as it is typed into; it stays where it begins.
    return a.elementFrame && b.elementFrame && a.elementFrame->topLeft() == b.elementFrame->topLeft()
        && sameText(applicationOf(a), applicationOf(b)) && sameText(a.role, b.role);
}

TypingTraces::Control* TypingTraces::controlOf(const ActionTarget& target)
{
    return const_cast<Control*>(std::as_const(*this).controlOf(target));
}

const TypingTraces::Control* TypingTraces::controlOf(const ActionTarget& target) const
{
    const auto found = std::find_if(m_controls.rbegin(), m_controls.rend(), [&](const Control& control) {
        return target.elementFrame && control.origin == target.elementFrame->topLeft()
            && sameText(control.application, applicationOf(target)) && sameText(control.role, target.role);
    });
    return found != m_controls.rend() ? &*found : nullptr;
}

std::optional<QString> TypingTraces::titleBeforeTyping(const ActionTarget& target) const
{
    if (!target.windowTitle)
        return std::nullopt;
    const auto found = m_titles.constFind(titleKey(applicationOf(target), *target.windowTitle));
    return found != m_titles.constEnd() ? std::optional(*found) : std::nullopt;
}

ActionTarget TypingTraces::begin(ActionTarget control)
{
    control = cleaned(std::move(control));
    if (!control.elementFrame)
        return control;
    Control record{applicationOf(control), control.role, control.elementFrame->topLeft(), control.label,
                   control.windowTitle};
    if (Control* known = controlOf(control)) {
        record.label = known->label ? record.label : std::nullopt;
        m_controls.erase(m_controls.begin() + (known - m_controls.data()));
    }
    if (m_controls.size() >= controlLimit)
        m_controls.erase(m_controls.begin());
    m_controls.push_back(std::move(record));
    return control;
}

void TypingTraces::learn(const ActionTarget& again, bool readAlike)
{
    Control* control = controlOf(again);
    if (!control)
        return;
    if (readAlike && !sameText(again.label, control->label))
        control->label.reset();
    if (control->windowTitle && again.windowTitle && !sameText(control->windowTitle, again.windowTitle)
        && !titleBeforeTyping(again)) {
        if (m_titles.size() >= titleLimit)
            m_titles.erase(m_titles.begin());
        m_titles.insert(titleKey(control->application, *again.windowTitle), *control->windowTitle);
    }
}

ActionTarget TypingTraces::cleaned(ActionTarget target) const
{
    // A control typed into that had no name of its own then has none later either: what it is
    // called now is what it shows. (A password field shows nothing; it keeps the name the capture
    // gives it.)
    const Control* control = controlOf(target);
    if (control && !control->label && target.subrole != QStringLiteral("AXSecureTextField"))
        target.label.reset();
    return withTitleBeforeTyping(std::move(target));
}

ActionTarget TypingTraces::withTitleBeforeTyping(ActionTarget target) const
{
    if (auto before = titleBeforeTyping(target))
        target.windowTitle = std::move(before);
    return target;
}

void TypingTraces::clear()
{
    m_controls.clear();
    m_titles.clear();
}

} // namespace qv
