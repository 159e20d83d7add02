#include "LineBreaks.h"

namespace qv {

QString withLineSeparators(QStringView text)
{
    QString result = text.toString();
    result.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : result) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    return result;
}

} // namespace qv
