#include "LibrarySearchField.h"

#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace qv {

LibrarySearchField::LibrarySearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LibrarySearchField::sizeHint() const
{
    // Qt sizes a line edit for 17 "x"s plus its frame and margins; the icons beside the text are
    // not in that hint. Each takes its icon size, 6 pixels about the icon and a margin. The clear
    // button's room is kept too, so that the placeholder's words typed in fit as well.
    const QFontMetrics metrics = fontMetrics();
    const int room = QLineEdit::sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    const int iconRoom = style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, this) + 6
        + style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, this);
    const int icons = int(actions().size()) + (isClearButtonEnabled() ? 1 : 0);
    // Two pixels more for the text cursor behind the last letter.
    const int needed = metrics.horizontalAdvance(placeholderText()) + 2 + room + icons * iconRoom;
    return {std::max(200, needed), QLineEdit::sizeHint().height()};
}

QSize LibrarySearchField::minimumSizeHint() const
{
    return sizeHint();
}

} // namespace qv
