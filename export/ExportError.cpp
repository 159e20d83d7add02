#include "ExportError.h"

#include "QVLocalized.h"

namespace qv {

namespace {

QString lastComponent(const QString& path)
{
    QStringView text(path);
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text.mid(text.lastIndexOf(u'/') + 1).toString();
}

} // namespace

ExportError::ExportError(Kind kind, QString path, ExportFormat format)
    : m_kind(kind), m_path(std::move(path)), m_format(format)
{
}

ExportError ExportError::couldNotCreateContext(QString path)
{
    return {Kind::couldNotCreateContext, std::move(path), ExportFormat::pdf};
}

ExportError ExportError::formatNotImplemented(ExportFormat format)
{
    return {Kind::formatNotImplemented, {}, format};
}

ExportError ExportError::unsafeDestination(QString path)
{
    return {Kind::unsafeDestination, std::move(path), ExportFormat::pdf};
}

ExportError ExportError::noExportableSteps()
{
    return {Kind::noExportableSteps, {}, ExportFormat::pdf};
}

ExportError ExportError::couldNotEncodeImage()
{
    return {Kind::couldNotEncodeImage, {}, ExportFormat::pdf};
}

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::couldNotCreateContext:
        return QVLocalized("export.error.write", lastComponent(m_path));
    case Kind::formatNotImplemented:
        return QVLocalized("export.error.notImplemented", displayName(m_format));
    case Kind::unsafeDestination:
        return QVLocalized("export.error.unsafeDestination", lastComponent(m_path));
    case Kind::noExportableSteps:
        return QVLocalized("export.error.noSteps");
    case Kind::couldNotEncodeImage:
        return QVLocalized("export.error.encode");
    }
    return {};
}

bool ExportError::operator==(const ExportError& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::couldNotCreateContext:
    case Kind::unsafeDestination:
        return m_path == other.m_path;
    case Kind::formatNotImplemented:
        return m_format == other.m_format;
    case Kind::noExportableSteps:
    case Kind::couldNotEncodeImage:
        return true;
    }
    return false;
}

} // namespace qv
