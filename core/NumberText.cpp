#include "NumberText.h"

#include <QLocale>

namespace qv {

QString numberText(double value, int fractionDigits)
{
    return QString::number(value, 'f', fractionDigits);
}

QString shortestNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString integerText(long long value)
{
    return QString::number(value);
}

} // namespace qv
