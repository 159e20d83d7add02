#include "StepTitler.h"

#include "AXRoles.h"
#include "ControlKind.h"
#include "KeyCodes.h"
#include "KeyCombination.h"
#include "QVLocalized.h"

#include <QHash>

#include <utility>

namespace qv::StepTitler {

namespace {

bool isNonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

QString verb(const ActionTarget& target)
{
    static const QHash<QString, const char*> verbs{
        {"AXMenuItem", QVKey("title.verb.choose")},     {"AXMenuButton", QVKey("title.verb.choose")},
        {"AXMenuBarItem", QVKey("title.verb.choose")},  {"AXCell", QVKey("title.verb.choose")},
        {"AXRow", QVKey("title.verb.choose")},          {"AXOutlineRow", QVKey("title.verb.choose")},
        {"AXRadioButton", QVKey("title.verb.choose")},  {"AXTabGroup", QVKey("title.verb.open")},
        {"AXCheckBox", QVKey("title.verb.tick")},       {"AXPopUpButton", QVKey("title.verb.expand")},
        {"AXComboBox", QVKey("title.verb.expand")},     {"AXLink", QVKey("title.verb.openLink")},
    };
    // A tab shares the radio buttons' role (one of a group is chosen), but a tab is opened.
    if (target.subrole == QStringLiteral("AXTabButton"))
        return QVLocalized("title.verb.open");
    // A switch shares the check boxes' role, but it is turned to its other side.
    if (target.subrole == QStringLiteral("AXSwitch")) {
        if (!target.isSelected)
            return QVLocalized("title.verb.toggle");
        return QVLocalized(*target.isSelected ? "title.verb.turnOff" : "title.verb.turnOn");
    }
    const char* key = target.role ? verbs.value(*target.role, nullptr) : nullptr;
    return QVLocalized(QString::fromLatin1(key ? key : QVKey("title.verb.click")));
}

// What the layout types for the key, when it is something to show: control characters are not.
std::optional<QString> translate(quint16 keyCode, const KeyboardLayout& layout)
{
    const auto text = layout.unmodifiedText(keyCode);
    if (!text || text->isEmpty())
        return std::nullopt;
    for (const char32_t character : text->toUcs4()) {
        if (character < 0x20 || (character >= 0x7F && character < 0xA0))
            return std::nullopt;
    }
    return text;
}

} // namespace

QString clickTitle(const ActionTarget& target, const QString& verb)
{
    if (isNonEmpty(target.label))
        return QVLocalized("title.labelled", verb, *target.label);
    // The kind in the guide's own words, never the role name another program gives it.
    if (target.role && !AXRoles::opaque().contains(*target.role)) {
        if (const auto kind = controlKindPhrase(target))
            return QVLocalized("title.role", verb, *kind);
    }
    if (isNonEmpty(target.appName))
        return QVLocalized("title.inApp", verb, *target.appName);
    return QVLocalized("title.page", verb);
}

QString clickTitleAfter(const ActionTarget& target, const ActionTarget& after)
{
    if (target.subrole != QStringLiteral("AXSwitch") || target.isSelected || !after.isSelected)
        return clickTitle(target, verb(target));
    ActionTarget pressed = target;
    pressed.isSelected = !*after.isSelected;
    return clickTitle(target, verb(pressed));
}

QString typingTitle(const ActionTarget& target, std::optional<TypingIntent> intent)
{
    const bool labelled = isNonEmpty(target.label);
    if (intent == TypingIntent::delete_)
        return labelled ? QVLocalized("title.typing.delete.labelled", *target.label) : QVLocalized("title.typing.delete");
    if (labelled)
        return QVLocalized("title.typing.labelled", *target.label);
    return intent ? QVLocalized("title.typing.text") : QVLocalized("title.typing");
}

QString title(ActionKind kind, const ActionTarget& target, std::optional<TypingIntent> typingIntent,
              std::optional<ScrollDirection> scrollDirection)
{
    switch (kind) {
    case ActionKind::click:
        return clickTitle(target, verb(target));
    case ActionKind::rightClick:
        return clickTitle(target, QVLocalized("title.verb.rightClick"));
    case ActionKind::doubleClick:
        return clickTitle(target, QVLocalized("title.verb.doubleClick"));
    case ActionKind::middleClick:
        return clickTitle(target, QVLocalized("title.verb.middleClick"));
    case ActionKind::drag:
        return clickTitle(target, QVLocalized("title.verb.drag"));
    case ActionKind::typing:
        return typingTitle(target, typingIntent);
    case ActionKind::scroll:
        if (scrollDirection == ScrollDirection::down)
            return QVLocalized("title.scroll.down");
        if (scrollDirection == ScrollDirection::up)
            return QVLocalized("title.scroll.up");
        return QVLocalized("title.scroll");
    case ActionKind::shortcut:
        return QVLocalized("title.shortcut.generic");
    case ActionKind::manual:
        return QVLocalized("title.manual");
    case ActionKind::dwell:
        return isNonEmpty(target.label) ? QVLocalized("title.dwell.labelled", *target.label) : QVLocalized("title.dwell");
    case ActionKind::note:
    case ActionKind::section:
        break;
    }
    return displayName(kind);
}

QString keyName(quint16 keyCode, const KeyboardLayout& layout)
{
    if (auto named = KeyCombination::namedKey(keyCode))
        return *named;
    if (const auto text = translate(keyCode, layout))
        return text->toUpper();
    return QVLocalized("title.key.unknown", int(keyCode));
}

QString shortcutName(quint16 keyCode, quint64 flags, const KeyboardLayout& layout)
{
    std::int64_t modifiers = 0;
    for (const auto& [flag, modifier] : {std::pair{EventFlag::control, KeyCombination::ctrl},
                                         std::pair{EventFlag::option, KeyCombination::alt},
                                         std::pair{EventFlag::shift, KeyCombination::shift},
                                         std::pair{EventFlag::command, KeyCombination::super}}) {
        if (flags & flag)
            modifiers |= modifier;
    }
    return KeyCombination::text(modifiers, keyName(keyCode, layout));
}

QString shortcutTitle(quint16 keyCode, quint64 flags, const KeyboardLayout& layout)
{
    return QVLocalized("title.shortcut", shortcutName(keyCode, flags, layout));
}

} // namespace qv::StepTitler
