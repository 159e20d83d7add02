#include "PathLabel.h"

#include <QFontMetricsF>
#include <QResizeEvent>

namespace qv {

namespace {

// The text broken into lines no wider than `width`, at any character.
QStringList broken(const QString& text, const QFontMetricsF& metrics, double width)
{
    QStringList result;
    QString line;
    for (const QChar character : text) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + character) > width) {
            result.append(line);
            line.clear();
        }
        line += character;
    }
    if (!line.isEmpty())
        result.append(line);
    return result;
}

} // namespace

PathLabel::PathLabel(const QFont& font, QVDynamicColor color, int maximumLines, QWidget* parent)
    : QVLabel(QString(), font, color, parent)
    , m_maximumLines(maximumLines)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PathLabel::setPath(const QString& path)
{
    m_path = path;
    setAccessibleName(path);
    setToolTip(path);
    layOut();
}

QStringList PathLabel::lines(const QString& path, const QFontMetricsF& metrics, double width, int maximumLines)
{
    if (width <= 0)
        return {path};
    QStringList shown = broken(path, metrics, width);
    if (shown.size() <= maximumLines)
        return shown;
    // Keep as much of both ends as fits: the start names the place, the end the folder itself.
    const QString ellipsis = QStringLiteral("…");
    qsizetype keep = path.size();
    while (keep > 0 && shown.size() > maximumLines) {
        --keep;
        const qsizetype head = (keep + 1) / 2;
        shown = broken(path.left(head) + ellipsis + path.right(keep - head), metrics, width);
    }
    return shown;
}

QSize PathLabel::minimumSizeHint() const
{
    return QSize(40, QVLabel::minimumSizeHint().height());
}

int PathLabel::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font());
    const qsizetype count = lines(m_path, metrics, width - contentsMargins().left() - contentsMargins().right(),
                                  m_maximumLines)
                                .size();
    return int(std::ceil(std::max<qsizetype>(count, 1) * metrics.lineSpacing())) + contentsMargins().top()
        + contentsMargins().bottom();
}

void PathLabel::resizeEvent(QResizeEvent* event)
{
    QVLabel::resizeEvent(event);
    layOut();
}

void PathLabel::layOut()
{
    const QFontMetricsF metrics(font());
    const QString shown = lines(m_path, metrics, contentsRect().width(), m_maximumLines).join(QLatin1Char('\n'));
    if (shown != text()) {
        setText(shown);
        updateGeometry();
    }
}

} // namespace qv
