#include "Json.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <limits>

namespace qv::json {

namespace {

QString pathText(const CodingPath& path)
{
    return path.isEmpty() ? QStringLiteral("<root>") : path.join(u'.');
}

std::int64_t decodeInteger(const QJsonValue& value, const CodingPath& path, std::int64_t minimum,
                           std::int64_t maximum)
{
    if (!value.isDouble())
        throwTypeMismatch(path, "a number");
    const std::optional<std::int64_t> integer = exactInteger(value);
    if (!integer)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Parsed JSON number <%1> does not fit the integer type")
                                .arg(QString::number(value.toDouble(), 'g', 17)));
    if (*integer < minimum || *integer > maximum)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Parsed JSON number <%1> does not fit the integer type")
                                .arg(*integer));
    return *integer;
}

} // namespace

DecodingError::DecodingError(Kind kind, CodingPath codingPath, QString debugDescription)
    : m_kind(kind), m_codingPath(std::move(codingPath)), m_debugDescription(std::move(debugDescription))
{
}

QString DecodingError::errorDescription() const
{
    return m_debugDescription + QStringLiteral(" (at ") + pathText(m_codingPath) + u')';
}

EncodingError::EncodingError(CodingPath codingPath, QString debugDescription)
    : m_codingPath(std::move(codingPath)), m_debugDescription(std::move(debugDescription))
{
}

QString EncodingError::errorDescription() const
{
    return m_debugDescription + QStringLiteral(" (at ") + pathText(m_codingPath) + u')';
}

EncodingError EncodingError::prefixed(const QString& component) const
{
    CodingPath path = m_codingPath;
    path.prepend(component);
    return EncodingError(std::move(path), m_debugDescription);
}

void throwTypeMismatch(const CodingPath& path, const char* expected)
{
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        QStringLiteral("Expected to decode ") + QLatin1StringView(expected)
                            + QStringLiteral(" but found another type instead"));
}

std::optional<std::int64_t> exactInteger(const QJsonValue& value)
{
    // toInteger gives its default unless the number is an integer within int64 (Qt's integers,
    // or integral doubles below 2^63), but turns NaN into the smallest integer.
    const qint64 integer = value.toInteger(0);
    if (integer != value.toInteger(1) || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return integer;
}

CodingPath appended(const CodingPath& path, const QString& component)
{
    CodingPath result = path;
    result.append(component);
    return result;
}

bool Coding<bool>::decode(const QJsonValue& value, const CodingPath& path)
{
    if (!value.isBool())
        throwTypeMismatch(path, "a Boolean");
    return value.toBool();
}

std::int64_t Coding<std::int64_t>::decode(const QJsonValue& value, const CodingPath& path)
{
    return decodeInteger(value, path, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
}

int Coding<int>::decode(const QJsonValue& value, const CodingPath& path)
{
    return int(decodeInteger(value, path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint32_t Coding<std::uint32_t>::decode(const QJsonValue& value, const CodingPath& path)
{
    return std::uint32_t(decodeInteger(value, path, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint16_t Coding<std::uint16_t>::decode(const QJsonValue& value, const CodingPath& path)
{
    return std::uint16_t(decodeInteger(value, path, 0, std::numeric_limits<std::uint16_t>::max()));
}

double Coding<double>::decode(const QJsonValue& value, const CodingPath& path)
{
    if (!value.isDouble())
        throwTypeMismatch(path, "a number");
    return value.toDouble();
}

Value Coding<double>::encode(double value)
{
    if (!std::isfinite(value))
        throw EncodingError({}, QStringLiteral("Unable to encode a non-finite number"));
    return value;
}

QString Coding<QString>::decode(const QJsonValue& value, const CodingPath& path)
{
    if (!value.isString())
        throwTypeMismatch(path, "a string");
    return value.toString();
}

QUuid Coding<QUuid>::decode(const QJsonValue& value, const CodingPath& path)
{
    const QString text = Coding<QString>::decode(value, path);
    if (const auto uuid = parseUuid(text))
        return *uuid;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                        QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

namespace {

std::pair<double, double> decodePair(const QJsonValue& value, const CodingPath& path)
{
    if (!value.isArray())
        throwTypeMismatch(path, "an array of two numbers");
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected exactly two numbers"));
    return {Coding<double>::decode(array.at(0), appended(path, QStringLiteral("0"))),
            Coding<double>::decode(array.at(1), appended(path, QStringLiteral("1")))};
}

Value encodePair(double first, double second)
{
    return Value::Array{Coding<double>::encode(first), Coding<double>::encode(second)};
}

std::optional<std::pair<double, double>> tryDecodePair(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        return std::nullopt;
    const QJsonValue first = array.at(0);
    const QJsonValue second = array.at(1);
    if (!first.isDouble() || !second.isDouble())
        return std::nullopt;
    return std::pair(first.toDouble(), second.toDouble());
}

} // namespace

std::optional<QPointF> Coding<QPointF>::tryDecode(const QJsonValue& value)
{
    if (const auto pair = tryDecodePair(value))
        return QPointF(pair->first, pair->second);
    return std::nullopt;
}

std::optional<QSizeF> Coding<QSizeF>::tryDecode(const QJsonValue& value)
{
    if (const auto pair = tryDecodePair(value))
        return QSizeF(pair->first, pair->second);
    return std::nullopt;
}

std::optional<QRectF> Coding<QRectF>::tryDecode(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        return std::nullopt;
    const auto origin = tryDecodePair(array.at(0));
    const auto size = tryDecodePair(array.at(1));
    if (!origin || !size)
        return std::nullopt;
    return QRectF(origin->first, origin->second, size->first, size->second);
}

QPointF Coding<QPointF>::decode(const QJsonValue& value, const CodingPath& path)
{
    const auto [x, y] = decodePair(value, path);
    return {x, y};
}

Value Coding<QPointF>::encode(const QPointF& value)
{
    return encodePair(value.x(), value.y());
}

QSizeF Coding<QSizeF>::decode(const QJsonValue& value, const CodingPath& path)
{
    const auto [width, height] = decodePair(value, path);
    return {width, height};
}

Value Coding<QSizeF>::encode(const QSizeF& value)
{
    return encodePair(value.width(), value.height());
}

QRectF Coding<QRectF>::decode(const QJsonValue& value, const CodingPath& path)
{
    if (!value.isArray())
        throwTypeMismatch(path, "an array of an origin and a size");
    const QJsonArray array = value.toArray();
    if (array.size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected an origin and a size"));
    const QPointF origin = Coding<QPointF>::decode(array.at(0), appended(path, QStringLiteral("0")));
    const QSizeF size = Coding<QSizeF>::decode(array.at(1), appended(path, QStringLiteral("1")));
    return {origin, size};
}

Value Coding<QRectF>::encode(const QRectF& value)
{
    return Value::Array{Coding<QPointF>::encode(value.topLeft()), Coding<QSizeF>::encode(value.size())};
}

std::optional<QStringList> Coding<QStringList>::tryDecode(const QJsonValue& value)
{
    std::optional<std::vector<QString>> texts = Coding<std::vector<QString>>::tryDecode(value);
    if (!texts)
        return std::nullopt;
    return QStringList(std::make_move_iterator(texts->begin()), std::make_move_iterator(texts->end()));
}

QStringList Coding<QStringList>::decode(const QJsonValue& value, const CodingPath& path)
{
    QStringList result;
    for (QString& text : Coding<std::vector<QString>>::decode(value, path))
        result.append(std::move(text));
    return result;
}

ObjectReader::ObjectReader(const QJsonValue& value, CodingPath path) : m_path(std::move(path))
{
    if (!value.isObject())
        throwTypeMismatch(m_path, "a dictionary");
    m_object = value.toObject();
}

bool ObjectReader::contains(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    return !value.isUndefined() && !value.isNull();
}


QJsonValue parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON: ") + error.errorString());
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace qv::json
