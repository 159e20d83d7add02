#include "TextLines.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace qv::TextLines {

QStringList wrapped(const QString& text, const QFont& font, double width, int maximum)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    for (int count = 0; count < maximum; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        if (count == maximum - 1 && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(part.trimmed());
        }
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace qv::TextLines
