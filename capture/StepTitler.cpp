#include "StepTitler.h"

#include "AXRoles.h"
#include "KeyCodes.h"
#include "QVLocalized.h"

#include <QHash>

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
    const char* key = target.role ? verbs.value(*target.role, nullptr) : nullptr;
    return QVLocalized(QString::fromLatin1(key ? key : QVKey("title.verb.click")));
}

// Names of keys that no layout translates well, by virtual key code; built once, so the name of
// Space keeps the language the program started with.
const QHash<quint16, QString>& specialKeys()
{
    static const QHash<quint16, QString> names = [] {
        QHash<quint16, QString> table{
            {KeyCode::returnKey, QStringLiteral("\u21A9")}, {KeyCode::tab, QStringLiteral("\u21E5")},
            {KeyCode::space, QVLocalized("title.key.space")}, {KeyCode::deleteKey, QStringLiteral("\u232B")},
            {KeyCode::escape, QStringLiteral("esc")},       {KeyCode::forwardDelete, QStringLiteral("\u2326")},
            {KeyCode::home, QStringLiteral("\u2196")},      {KeyCode::end, QStringLiteral("\u2198")},
            {KeyCode::pageUp, QStringLiteral("\u21DE")},    {KeyCode::pageDown, QStringLiteral("\u21DF")},
            {KeyCode::leftArrow, QStringLiteral("\u2190")}, {KeyCode::rightArrow, QStringLiteral("\u2192")},
            {KeyCode::upArrow, QStringLiteral("\u2191")},   {KeyCode::downArrow, QStringLiteral("\u2193")},
            // Keypad Enter translates to a control character; it gets the keypad Enter symbol.
            {KeyCode::keypadEnter, QStringLiteral("\u2324")},
        };
        for (int i = 0; i < 20; ++i)
            table.insert(KeyCode::functionKeys[i], QStringLiteral("F") + QString::number(i + 1));
        return table;
    }();
    return names;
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
    if (target.role && !AXRoles::opaque().contains(*target.role) && isNonEmpty(target.roleDescription))
        return QVLocalized("title.role", verb, *target.roleDescription);
    if (isNonEmpty(target.appName))
        return QVLocalized("title.inApp", verb, *target.appName);
    return QVLocalized("title.page", verb);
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
    if (const auto special = specialKeys().constFind(keyCode); special != specialKeys().cend())
        return *special;
    if (const auto text = translate(keyCode, layout))
        return text->toUpper();
    return QVLocalized("title.key.unknown", int(keyCode));
}

QString shortcutName(quint16 keyCode, quint64 flags, const KeyboardLayout& layout)
{
    QString name;
    if (flags & EventFlag::control)
        name += QChar(0x2303);
    if (flags & EventFlag::option)
        name += QChar(0x2325);
    if (flags & EventFlag::shift)
        name += QChar(0x21E7);
    if (flags & EventFlag::command)
        name += QChar(0x2318);
    return name + keyName(keyCode, layout);
}

QString shortcutTitle(quint16 keyCode, quint64 flags, const KeyboardLayout& layout)
{
    return QVLocalized("title.shortcut", shortcutName(keyCode, flags, layout));
}

} // namespace qv::StepTitler
