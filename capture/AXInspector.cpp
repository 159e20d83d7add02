#include "AXInspector.h"

#include "AXRoles.h"
#include "ImageNames.h"
#include "InspectionDeadline.h"
#include "UnicodeText.h"

#include <QRegularExpression>

namespace qv {

namespace {

bool isNonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// A text that may name a control: not empty, and no picture's name standing in for words.
bool namesSomething(const std::optional<QString>& text)
{
    return isNonEmpty(text) && !ImageNames::isImageName(*text);
}

// An item of a list, a table or a tree.
bool isItem(const std::optional<QString>& role)
{
    return role == QStringLiteral("AXRow") || role == QStringLiteral("AXOutlineRow") || role == QStringLiteral("AXCell");
}

void applyApplication(ActionTarget& target, const RunningApplication& application)
{
    target.appName = application.localizedName;
    target.bundleID = application.bundleIdentifier;
}

} // namespace

AXInspector::AXInspector()
    : AXInspector(AccessibilityService::system())
{
}

AXInspector::AXInspector(std::shared_ptr<AccessibilityService> service)
    : m_service(std::move(service))
{
}

bool AXInspector::mayReadValue(const std::optional<QString>& role, const std::optional<QString>& subrole)
{
    if (subrole == QStringLiteral("AXSecureTextField"))
        return false;
    if (!role)
        return true;
    return *role != QStringLiteral("AXTextField") && *role != QStringLiteral("AXTextArea")
           && *role != QStringLiteral("AXComboBox");
}

QString AXInspector::condense(const QString& text, qsizetype limit)
{
    // Every Unicode line break; a run of them (CR LF among them) becomes one space.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\x{000A}\\x{000B}\\x{000C}\\x{000D}\\x{0085}\\x{2028}\\x{2029}]+"));
    const QString joined = UnicodeText::trimmed(QString(text).replace(lineBreaks, QStringLiteral(" ")));
    if (UnicodeText::graphemeCount(joined) <= limit)
        return joined;
    return UnicodeText::trimmed(UnicodeText::graphemePrefix(joined, limit)) + QChar(0x2026);
}

std::optional<QString> AXInspector::titleElementLabel(AXElement& element) const
{
    const AXElementRef titleElement = element.element(AXAttribute::titleUIElement);
    if (!titleElement)
        return std::nullopt;
    auto text = titleElement->string(AXAttribute::title);
    if (!text) {
        if (!mayReadValue(titleElement->string(AXAttribute::role), titleElement->string(AXAttribute::subrole)))
            return std::nullopt;
        text = titleElement->string(AXAttribute::value);
    }
    if (!namesSomething(text))
        return std::nullopt;
    return condense(*text, labelLimit);
}

std::optional<QString> AXInspector::bestLabel(AXElement& element) const
{
    const auto role = element.string(AXAttribute::role);
    const auto subrole = element.string(AXAttribute::subrole);
    std::vector<AXAttribute> attributes{AXAttribute::title, AXAttribute::description};
    if (mayReadValue(role, subrole))
        attributes.push_back(AXAttribute::value);
    for (const AXAttribute attribute : attributes) {
        const auto text = element.string(attribute);
        if (namesSomething(text))
            return condense(*text, labelLimit);
    }
    if (auto label = titleElementLabel(element))
        return label;
    // An empty field that says what it wants ("Email address") is named by that.
    if (const auto placeholder = element.string(AXAttribute::placeholderValue); namesSomething(placeholder))
        return condense(*placeholder, labelLimit);
    return std::nullopt;
}

std::optional<QString> AXInspector::shownText(AXElement& element) const
{
    if (element.string(AXAttribute::role) != QStringLiteral("AXStaticText"))
        return std::nullopt;
    auto text = element.string(AXAttribute::title);
    if (!namesSomething(text))
        text = element.string(AXAttribute::value);
    if (!namesSomething(text))
        return std::nullopt;
    return condense(*text, labelLimit);
}

std::optional<QString> AXInspector::firstShownText(AXElement& item) const
{
    // Depth first, in the order the parts show; a control among the parts has words of its own.
    // Every part read is a question to the program: only so many are.
    int unread = partSearchLimit;
    std::vector<std::pair<AXElementRef, int>> pending;
    const auto pushChildren = [&](AXElement& element, int depth) {
        std::vector<AXElementRef> children = element.shownChildren(unread);
        unread -= int(children.size());
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(std::move(*child), depth);
    };
    pushChildren(item, 1);
    const QDeadlineTimer deadline = InspectionDeadline::current();
    while (!pending.empty() && !deadline.hasExpired()) {
        auto [part, depth] = std::move(pending.back());
        pending.pop_back();
        if (auto shown = shownText(*part))
            return shown;
        const auto role = part->string(AXAttribute::role);
        if (unread > 0 && depth < partDepthLimit && !(role && AXRoles::actionable().contains(*role)))
            pushChildren(*part, depth + 1);
    }
    return std::nullopt;
}

std::optional<QString> AXInspector::shownLabel(AXElement& control, AXElement& hit) const
{
    // Some toolkits put a control's tooltip in its description. A control without a title of its
    // own is named by the text it shows, which is what the person read where they pressed: the
    // text pressed, else, for an item of a list pressed beside its words (its icon) or found
    // without them (GTK 4 finds only the parts some program has asked it about), the first text
    // among its parts. A field's shown text is what was typed there, and never names it.
    // Only an item is named by its parts: any other control hit itself is asked nothing more.
    const auto role = control.string(AXAttribute::role);
    const bool item = isItem(role);
    if ((&hit == &control && !item) || namesSomething(control.string(AXAttribute::title))
        || !namesSomething(control.string(AXAttribute::description))
        || !mayReadValue(role, control.string(AXAttribute::subrole)))
        return std::nullopt;
    if (&hit != &control) {
        if (auto shown = shownText(hit))
            return shown;
    }
    return item ? firstShownText(control) : std::nullopt;
}

AXInspector::Interactive AXInspector::bestInteractiveElement(const AXElementRef& hit) const
{
    const auto startLabel = bestLabel(*hit);
    std::optional<Interactive> candidate;
    AXElementRef current = hit;
    for (int steps = 0;;) {
        const auto role = current->string(AXAttribute::role);
        if (role && AXRoles::actionable().contains(*role)) {
            auto label = shownLabel(*current, *hit);
            if (!label)
                label = current == hit ? startLabel : bestLabel(*current);
            return {current, label ? label : startLabel};
        }
        auto label = current == hit ? startLabel : bestLabel(*current);
        if (!candidate && role && !AXRoles::opaque().contains(*role) && isNonEmpty(label))
            candidate = Interactive{current, label};
        if (role == QStringLiteral("AXWindow"))
            break;
        AXElementRef parent = current->element(AXAttribute::parent);
        if (!parent || ++steps >= interactiveSearchLimit)
            break;
        current = std::move(parent);
    }
    if (candidate)
        return *candidate;
    return {hit, startLabel};
}

QStringList AXInspector::ancestryLabels(AXElement& element) const
{
    QStringList labels;
    AXElementRef current;
    AXElement* from = &element;
    for (int visited = 0; visited < ancestryLimit; ++visited) {
        AXElementRef parent = from->element(AXAttribute::parent);
        if (!parent || parent->string(AXAttribute::role) == QStringLiteral("AXWindow"))
            break;
        if (const auto label = bestLabel(*parent); label && !labels.contains(*label))
            labels.append(*label);
        current = std::move(parent);
        from = current.get();
    }
    return labels;
}

std::optional<QRectF> AXInspector::frame(AXElement& element) const
{
    const auto position = element.position();
    const auto size = element.size();
    if (!position || !size || !(size->width() > 0) || !(size->height() > 0))
        return std::nullopt;
    return QRectF(*position, *size);
}

std::optional<QString> AXInspector::enclosingWindowTitle(AXElement& element) const
{
    if (const AXElementRef window = element.element(AXAttribute::window)) {
        if (const auto title = window->string(AXAttribute::title); isNonEmpty(title))
            return condense(*title, longTextLimit);
    }
    AXElementRef current;
    AXElement* from = &element;
    for (int climbed = 0; climbed < windowClimbLimit; ++climbed) {
        AXElementRef parent = from->element(AXAttribute::parent);
        if (!parent)
            return std::nullopt;
        if (parent->string(AXAttribute::role) == QStringLiteral("AXWindow")) {
            const auto title = parent->string(AXAttribute::title);
            return title ? std::optional(condense(*title, longTextLimit)) : std::nullopt;
        }
        current = std::move(parent);
        from = current.get();
    }
    return std::nullopt;
}

ActionTarget AXInspector::describe(AXElement& element, const std::optional<QString>& label,
                                   const std::function<ActionTarget()>& fallbackApp) const
{
    ActionTarget target;
    std::optional<RunningApplication> application;
    if (const auto pid = element.processID(); pid && *pid > 0)
        application = m_service->runningApplication(*pid);
    if (!application)
        application = m_service->frontmostApplication();
    if (application) {
        applyApplication(target, *application);
    } else {
        const ActionTarget fallback = fallbackApp();
        target.appName = fallback.appName;
        target.bundleID = fallback.bundleID;
    }
    target.role = element.string(AXAttribute::role);
    target.roleDescription = element.string(AXAttribute::roleDescription);
    target.identifier = element.string(AXAttribute::identifier);
    if (const auto help = element.string(AXAttribute::help))
        target.help = condense(*help, longTextLimit);
    target.subrole = element.string(AXAttribute::subrole);
    target.isEnabled = element.boolean(AXAttribute::enabled);
    target.isSelected = element.boolean(AXAttribute::selected);
    target.isExpanded = element.boolean(AXAttribute::expanded);
    target.ancestryLabels = ancestryLabels(element);
    target.label = label;
    target.elementFrame = frame(element);
    target.windowTitle = enclosingWindowTitle(element);
    return target;
}

ActionTarget AXInspector::baseTarget() const
{
    ActionTarget base;
    if (const auto front = m_service->frontmostApplication())
        applyApplication(base, *front);
    return base;
}

ActionTarget AXInspector::target(QPointF point, bool* answered) const
{
    // The application in front is read only when the control's own is unknown: at a press every
    // question asked delays the answer.
    bool applicationAnswered = true;
    const AXElementRef hit = m_service->elementAt(point, &applicationAnswered);
    if (answered)
        *answered = applicationAnswered;
    if (!hit)
        return baseTarget();
    const Interactive interactive = bestInteractiveElement(hit);
    ActionTarget target = describe(*interactive.element, interactive.label, [this] { return baseTarget(); });
    // A button that shows only a picture and has no name of its own (an info bar's close button)
    // is named by its tooltip, else by the nearest container around it that has a name.
    if (target.role == QStringLiteral("AXButton") && !isNonEmpty(target.label)) {
        if (isNonEmpty(target.help))
            target.label = condense(*target.help, labelLimit);
        else if (!target.ancestryLabels.isEmpty())
            target.label = target.ancestryLabels.front();
    }
    // Every element found at a point has a role: without one, its program stopped answering.
    if (answered)
        *answered = target.role.has_value();
    return target;
}

AXElementRef AXInspector::focusedElement() const
{
    const auto front = m_service->frontmostApplication();
    if (!front)
        return nullptr;
    const AXElementRef application = m_service->applicationElement(front->processID);
    return application ? application->element(AXAttribute::focusedUIElement) : nullptr;
}

ActionTarget AXInspector::focusedTarget() const
{
    const ActionTarget base = baseTarget();
    const AXElementRef focused = focusedElement();
    if (!focused)
        return base;
    ActionTarget target = describe(*focused, std::nullopt, [&base] { return base; });
    // A focused text control is named by its title, placeholder, description or label, never by
    // its value; an empty text names nothing. Nor is it named by a title that only repeats what it
    // shows (a calculator's display): the keys about to come go there.
    target.label.reset();
    const auto shown = mayReadValue(target.role, target.subrole) ? focused->string(AXAttribute::value) : std::nullopt;
    const auto isShownText = [&](const QString& text) {
        return shown && UnicodeText::trimmed(text) == UnicodeText::trimmed(*shown);
    };
    for (const AXAttribute attribute : {AXAttribute::title, AXAttribute::placeholderValue, AXAttribute::description}) {
        if (const auto text = focused->string(attribute); namesSomething(text) && !isShownText(*text)) {
            target.label = condense(*text, labelLimit);
            return target;
        }
    }
    target.label = titleElementLabel(*focused);
    // An unnamed paragraph that takes the keys is part of what holds it (a spreadsheet's cell being
    // edited): that is named.
    if (!target.label && target.role == QStringLiteral("AXGroup")) {
        if (const AXElementRef parent = focused->element(AXAttribute::parent);
            parent && parent->string(AXAttribute::role) != QStringLiteral("AXWindow"))
            target.label = bestLabel(*parent);
    }
    return target;
}

std::optional<QRectF> AXInspector::frontmostWindowFrame() const
{
    const auto front = m_service->frontmostApplication();
    if (!front)
        return std::nullopt;
    const AXElementRef application = m_service->applicationElement(front->processID);
    if (!application)
        return std::nullopt;
    AXElementRef window = application->element(AXAttribute::focusedWindow);
    if (!window)
        window = application->element(AXAttribute::mainWindow);
    return window ? frame(*window) : std::nullopt;
}

SecureFieldSearch AXInspector::secureFieldFrames(const QRectF& area, SecureFieldWalk walk) const
{
    return m_service->secureFieldFrames(area, walk);
}

bool AXInspector::isFocusedFieldSecure() const
{
    const AXElementRef focused = focusedElement();
    return focused && focused->string(AXAttribute::subrole) == QStringLiteral("AXSecureTextField");
}

} // namespace qv
