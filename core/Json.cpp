#include "Json.h"

#include <algorithm>
#include <limits>

namespace qv::json {

namespace {

QString pathText(const CodingPath& path)
{
    return path.isEmpty() ? QStringLiteral("<root>") : path.join(u'.');
}

std::int64_t decodeInteger(const Value& value, const CodingPath& path, std::int64_t minimum,
                           std::int64_t maximum)
{
    if (!value.isNumber())
        throwTypeMismatch(path, "a number");
    const std::optional<std::int64_t> integer = value.exactInteger();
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

CodingPath appended(const CodingPath& path, const QString& component)
{
    CodingPath result = path;
    result.append(component);
    return result;
}

bool Coding<bool>::decode(const Value& value, const CodingPath& path)
{
    if (!value.isBool())
        throwTypeMismatch(path, "a Boolean");
    return value.toBool();
}

std::int64_t Coding<std::int64_t>::decode(const Value& value, const CodingPath& path)
{
    return decodeInteger(value, path, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max());
}

int Coding<int>::decode(const Value& value, const CodingPath& path)
{
    return int(decodeInteger(value, path, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::uint32_t Coding<std::uint32_t>::decode(const Value& value, const CodingPath& path)
{
    return std::uint32_t(decodeInteger(value, path, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint16_t Coding<std::uint16_t>::decode(const Value& value, const CodingPath& path)
{
    return std::uint16_t(decodeInteger(value, path, 0, std::numeric_limits<std::uint16_t>::max()));
}

double Coding<double>::decode(const Value& value, const CodingPath& path)
{
    if (!value.isNumber())
        throwTypeMismatch(path, "a number");
    return value.toDouble();
}

Value Coding<double>::encode(double value)
{
    if (!std::isfinite(value))
        throw EncodingError({}, QStringLiteral("Unable to encode a non-finite number"));
    return value;
}

QString Coding<QString>::decode(const Value& value, const CodingPath& path)
{
    if (!value.isString())
        throwTypeMismatch(path, "a string");
    return value.toString();
}

QUuid Coding<QUuid>::decode(const Value& value, const CodingPath& path)
{
    const QString text = Coding<QString>::decode(value, path);
    if (const auto uuid = parseUuid(text))
        return *uuid;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                        QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

namespace {

std::pair<double, double> decodePair(const Value& value, const CodingPath& path)
{
    const Value::Array* array = value.array();
    if (!array)
        throwTypeMismatch(path, "an array of two numbers");
    if (array->size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected exactly two numbers"));
    return {Coding<double>::decode((*array)[0], appended(path, QStringLiteral("0"))),
            Coding<double>::decode((*array)[1], appended(path, QStringLiteral("1")))};
}

Value encodePair(double first, double second)
{
    return Value::Array{Coding<double>::encode(first), Coding<double>::encode(second)};
}

std::optional<std::pair<double, double>> tryDecodePair(const Value& value)
{
    const Value::Array* array = value.array();
    if (!array || array->size() != 2 || !(*array)[0].isNumber() || !(*array)[1].isNumber())
        return std::nullopt;
    return std::pair((*array)[0].toDouble(), (*array)[1].toDouble());
}

} // namespace

std::optional<QPointF> Coding<QPointF>::tryDecode(const Value& value)
{
    if (const auto pair = tryDecodePair(value))
        return QPointF(pair->first, pair->second);
    return std::nullopt;
}

std::optional<QSizeF> Coding<QSizeF>::tryDecode(const Value& value)
{
    if (const auto pair = tryDecodePair(value))
        return QSizeF(pair->first, pair->second);
    return std::nullopt;
}

std::optional<QRectF> Coding<QRectF>::tryDecode(const Value& value)
{
    const Value::Array* array = value.array();
    if (!array || array->size() != 2)
        return std::nullopt;
    const auto origin = tryDecodePair((*array)[0]);
    const auto size = tryDecodePair((*array)[1]);
    if (!origin || !size)
        return std::nullopt;
    return QRectF(origin->first, origin->second, size->first, size->second);
}

QPointF Coding<QPointF>::decode(const Value& value, const CodingPath& path)
{
    const auto [x, y] = decodePair(value, path);
    return {x, y};
}

Value Coding<QPointF>::encode(const QPointF& value)
{
    return encodePair(value.x(), value.y());
}

QSizeF Coding<QSizeF>::decode(const Value& value, const CodingPath& path)
{
    const auto [width, height] = decodePair(value, path);
    return {width, height};
}

Value Coding<QSizeF>::encode(const QSizeF& value)
{
    return encodePair(value.width(), value.height());
}

QRectF Coding<QRectF>::decode(const Value& value, const CodingPath& path)
{
    const Value::Array* array = value.array();
    if (!array)
        throwTypeMismatch(path, "an array of an origin and a size");
    if (array->size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected an origin and a size"));
    const QPointF origin = Coding<QPointF>::decode((*array)[0], appended(path, QStringLiteral("0")));
    const QSizeF size = Coding<QSizeF>::decode((*array)[1], appended(path, QStringLiteral("1")));
    return {origin, size};
}

Value Coding<QRectF>::encode(const QRectF& value)
{
    return Value::Array{Coding<QPointF>::encode(value.topLeft()), Coding<QSizeF>::encode(value.size())};
}

std::optional<QStringList> Coding<QStringList>::tryDecode(const Value& value)
{
    std::optional<std::vector<QString>> texts = Coding<std::vector<QString>>::tryDecode(value);
    if (!texts)
        return std::nullopt;
    return QStringList(std::make_move_iterator(texts->begin()), std::make_move_iterator(texts->end()));
}

QStringList Coding<QStringList>::decode(const Value& value, const CodingPath& path)
{
    QStringList result;
    for (QString& text : Coding<std::vector<QString>>::decode(value, path))
        result.append(std::move(text));
    return result;
}

ObjectReader::ObjectReader(const Value& value, CodingPath path) : m_path(std::move(path))
{
    m_members = value.object();
    if (!m_members)
        throwTypeMismatch(m_path, "a dictionary");
    index();
}

ObjectReader::ObjectReader(Value&& value, CodingPath path) : m_kept(std::move(value)), m_path(std::move(path))
{
    m_members = m_kept.object();
    if (!m_members)
        throwTypeMismatch(m_path, "a dictionary");
    index();
}

namespace {

bool memberLess(const Value::Member* a, const Value::Member* b)
{
    return keyLess(a->first, b->first);
}

} // namespace

void ObjectReader::index()
{
    // Parsed objects come sorted with one member per key; others are looked up through an index.
    const auto& members = *m_members;
    bool sorted = true;
    for (std::size_t i = 1; sorted && i < members.size(); ++i)
        sorted = keyLess(members[i - 1].first, members[i].first);
    if (sorted)
        return;
    m_sorted.reserve(members.size());
    for (const Value::Member& member : members)
        m_sorted.push_back(&member);
    std::stable_sort(m_sorted.begin(), m_sorted.end(), memberLess);
    // The later of two members with one key counts.
    std::vector<const Value::Member*> unique;
    for (std::size_t i = 0; i < m_sorted.size(); ++i) {
        if (i + 1 == m_sorted.size() || m_sorted[i + 1]->first != m_sorted[i]->first)
            unique.push_back(m_sorted[i]);
    }
    m_sorted = std::move(unique);
}

const Value* ObjectReader::find(QStringView key) const
{
    auto keyOf = [](const auto& entry) -> const QString& {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(entry)>>)
            return entry->first;
        else
            return entry.first;
    };
    auto search = [&](const auto& entries) -> const Value* {
        const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                         [&](const auto& entry, QStringView wanted) { return keyLess(keyOf(entry), wanted); });
        if (it == entries.end() || QStringView(keyOf(*it)) != key)
            return nullptr;
        if constexpr (std::is_pointer_v<std::decay_t<decltype(*it)>>)
            return &(*it)->second;
        else
            return &it->second;
    };
    return m_sorted.empty() ? search(*m_members) : search(m_sorted);
}

QJsonObject ObjectReader::object() const
{
    return Value(*m_members).toObject();
}

bool ObjectReader::contains(const QString& key) const
{
    const Value* value = find(key);
    return value && !value->isNull();
}

} // namespace qv::json
