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
    return a.elementFrame && Control{applicationOf(a), a.role, a.elementFrame->topLeft(), {}, {}}.describes(b);
}

TypingTraces::Control* TypingTraces::controlOf(const ActionTarget& target)
{
    return const_cast<Control*>(std::as_const(*this).controlOf(target));
}

bool TypingTraces::Control::describes(const ActionTarget& target) const
{
    return target.elementFrame && origin == target.elementFrame->topLeft()
        && sameText(application, applicationOf(target)) && sameText(role, target.role);
}

const TypingTraces::Control* TypingTraces::controlOf(const ActionTarget& target) const
{
    const auto found = std::find_if(m_controls.rbegin(), m_controls.rend(),
                                    [&](const Control& control) { return control.describes(target); });
    return found != m_controls.rend() ? &*found : nullptr;
}

std::optional<QString> TypingTraces::titleBeforeTyping(const ActionTarget& target, quint64 runsBegun) const
{
    if (!target.windowTitle)
        return std::nullopt;
    const auto found = m_titles.constFind(titleKey(applicationOf(target), *target.windowTitle));
    return found != m_titles.constEnd() && found->run <= runsBegun ? std::optional(found->title) : std::nullopt;
}

void TypingTraces::noteAction(const ActionTarget& target)
{
    if (!target.elementFrame)
        return;
    std::erase_if(m_actedOn, [&](const Control& control) { return control.describes(target); });
    if (m_actedOn.size() >= controlLimit)
        m_actedOn.erase(m_actedOn.begin());
    m_actedOn.push_back({applicationOf(target), target.role, target.elementFrame->topLeft(), {},
                         cleaned(target).windowTitle});
}

ActionTarget TypingTraces::begin(ActionTarget control, quint64 run)
{
    control = cleaned(std::move(control));
    if (!control.elementFrame)
        return control;
    // The program may have had the first keys before it was asked: the click that put the focus
    // there saw the window as it was.
    const auto actedOn = std::find_if(m_actedOn.rbegin(), m_actedOn.rend(),
                                      [&](const Control& earlier) { return earlier.describes(control); });
    if (actedOn != m_actedOn.rend() && actedOn->windowTitle && control.windowTitle
        && !sameText(actedOn->windowTitle, control.windowTitle)) {
        remember(applicationOf(control), *control.windowTitle, *actedOn->windowTitle, run);
        control.windowTitle = actedOn->windowTitle;
    }
    Control record{applicationOf(control), control.role, control.elementFrame->topLeft(), control.label,
                   control.windowTitle, run};
    if (Control* known = controlOf(control)) {
        record.run = std::min(record.run, known->run);
        // Typed into before and named otherwise now: its name followed what the keys made of it.
        if (!sameText(known->label, record.label))
            known->label.reset();
        if (!known->label) {
            record.label.reset();
            control = cleaned(std::move(control));
        }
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
        && !titleBeforeTyping(again, control->run))
        remember(control->application, *again.windowTitle, *control->windowTitle, control->run);
}

void TypingTraces::noteWindows(const std::vector<WindowInfo>& windows)
{
    m_titlesShown.clear();
    for (const WindowInfo& window : windows)
        m_titlesShown.insert(window.id, window.title);
}

void TypingTraces::beginInWindow(quint32 windowID, const QString& title, const ActionTarget& place, quint64 run)
{
    if (std::any_of(m_windows.begin(), m_windows.end(), [&](const Window& window) { return window.id == windowID; }))
        return;
    Window typedInto{windowID, applicationOf(place), title, run};
    // The program may have had the first keys before the window system was asked: what was seen
    // before them tells the title, the window system's own view first, read before the key.
    if (const auto shown = m_titlesShown.constFind(windowID); shown != m_titlesShown.constEnd())
        typedInto.titleBefore = *shown;
    else if (!m_actedOn.empty() && m_actedOn.back().windowTitle
             && sameText(m_actedOn.back().application, typedInto.application))
        typedInto.titleBefore = *m_actedOn.back().windowTitle;
    if (const auto before = m_titles.constFind(titleKey(typedInto.application, typedInto.titleBefore));
        before != m_titles.constEnd())
        typedInto.titleBefore = before->title;
    if (m_windows.size() >= controlLimit)
        m_windows.erase(m_windows.begin());
    m_windows.push_back(std::move(typedInto));
}

void TypingTraces::learnWindowTitles(const std::function<std::optional<QString>(quint32 windowID)>& titleOf)
{
    for (const Window& window : m_windows) {
        if (const std::optional<QString> title = titleOf(window.id))
            learnWindowTitle(window.id, *title);
    }
}

void TypingTraces::learnWindowTitle(quint32 windowID, const QString& title)
{
    const auto window =
        std::find_if(m_windows.begin(), m_windows.end(), [&](const Window& typedInto) { return typedInto.id == windowID; });
    if (window != m_windows.end() && !title.isEmpty() && !sameText(title, window->titleBefore)
        && !m_titles.contains(titleKey(window->application, title)))
        remember(window->application, title, window->titleBefore, window->run);
}

void TypingTraces::remember(const std::optional<QString>& application, const QString& typedTitle,
                            const QString& titleBefore, quint64 run)
{
    const QString key = titleKey(application, typedTitle);
    if (const auto known = m_titles.constFind(key); known != m_titles.constEnd())
        run = std::min(run, known->run);
    else if (m_titles.size() >= titleLimit)
        m_titles.erase(std::min_element(m_titles.begin(), m_titles.end(), [](const TitleBefore& a, const TitleBefore& b) {
            return a.learntAs < b.learntAs;
        }));
    m_titles.insert(key, {titleBefore, run, ++m_learnt});
}

ActionTarget TypingTraces::withTextsBeforeTheKeys(ActionTarget after, const ActionTarget& before)
{
    if (!otherApplication(before, after))
        after.windowTitle = before.windowTitle;
    if (isSameControl(after, before)) {
        after.label = before.label;
    } else {
        // Another control in its place may be one the keys brought up (a suggestion named after
        // what was typed): none of its texts tell of the action.
        after.label.reset();
        after.help.reset();
        after.ancestryLabels.clear();
    }
    return after;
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

ActionTarget TypingTraces::withTitleBeforeTyping(ActionTarget target, quint64 runsBegun) const
{
    if (auto before = titleBeforeTyping(target, runsBegun))
        target.windowTitle = std::move(before);
    return target;
}

void TypingTraces::clear()
{
    m_controls.clear();
    m_actedOn.clear();
    m_windows.clear();
    m_titlesShown.clear();
    m_titles.clear();
}

} // namespace qv
