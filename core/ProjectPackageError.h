#pragma once

#include "Error.h"

#include <QString>

#include <cstdint>

namespace qv {

// Why a project package cannot be written or read. Errors of the file system, of JSON decoding and
// of the ZIP reader and writer are thrown as they are.
class ProjectPackageError : public Error {
public:
    enum class Kind {
        unsafeFileName,           // a name or entry path that could leave its folder
        symbolicLink,             // a link where a file must be
        unsupportedSchemaVersion, // a manifest newer than this program
        invalidPackage,           // not a package, or a referenced file missing, empty or of the wrong kind
        tooManyFiles,             // more than 10,000 entries
        expandedSizeLimit,        // more than 4 GiB once extracted
        invalidDestination,       // the export destination is a folder or a link
    };

    static ProjectPackageError unsafeFileName(QString name) { return {Kind::unsafeFileName, std::move(name), 0}; }
    static ProjectPackageError symbolicLink(QString name) { return {Kind::symbolicLink, std::move(name), 0}; }
    static ProjectPackageError unsupportedSchemaVersion(std::int64_t version)
    {
        return {Kind::unsupportedSchemaVersion, {}, version};
    }
    static ProjectPackageError invalidPackage() { return {Kind::invalidPackage, {}, 0}; }
    static ProjectPackageError tooManyFiles() { return {Kind::tooManyFiles, {}, 0}; }
    static ProjectPackageError expandedSizeLimit() { return {Kind::expandedSizeLimit, {}, 0}; }
    static ProjectPackageError invalidDestination() { return {Kind::invalidDestination, {}, 0}; }

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; } // of unsafeFileName and symbolicLink
    std::int64_t schemaVersion() const { return m_schemaVersion; }
    QString errorDescription() const override;

private:
    ProjectPackageError(Kind kind, QString name, std::int64_t schemaVersion)
        : m_kind(kind), m_name(std::move(name)), m_schemaVersion(schemaVersion)
    {
    }

    Kind m_kind;
    QString m_name;
    std::int64_t m_schemaVersion;
};

} // namespace qv
