#include "CutTexts.h"

#include "QVButton.h"
#include "QVElidingLabel.h"

#include <QLabel>

namespace qv::test {
namespace {

QString shortText(const QWidget& widget, const QString& text)
{
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    return name + QStringLiteral(": ") + text;
}

} // namespace

QStringList cutTexts(const QWidget& root)
{
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>())
        widgets.append(child);
    QStringList cut;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        if (const auto* button = qobject_cast<const QVButton*>(widget)) {
            if (button->width() < button->sizeHint().width())
                cut.append(shortText(*button, button->text()));
        } else if (const auto* eliding = qobject_cast<const QVElidingLabel*>(widget)) {
            if (eliding->width() < eliding->sizeHint().width())
                cut.append(shortText(*eliding, eliding->fullText()));
        } else if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty()) {
            // A wrapping label is cut when its lines need more height than it has.
            if (label->wordWrap() ? label->height() < label->heightForWidth(label->width())
                                  : label->width() < label->sizeHint().width())
                cut.append(shortText(*label, label->text()));
        }
    }
    return cut;
}

} // namespace qv::test
