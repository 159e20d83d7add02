#include "PreferenceStore.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "Json.h"
#include "PreferenceFile.h"
#include "WorkFileClaim.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

namespace qv {

namespace {

// The values of a domain file, and whether a file is there that cannot be read as one.
std::pair<PreferenceValue::Dictionary, bool> readDomainFile(const QString& path)
{
    if (FileSystem::entryType(path) == FileSystem::EntryType::missing)
        return {{}, false};
    QByteArray bytes;
    try {
        bytes = FileSystem::readFile(path, PreferenceStore::maximumFileBytes);
    } catch (const FileError&) {
        return {{}, true};
    }
    if (auto values = PreferenceFile::decode(bytes))
        return {std::move(*values), false};
    return {{}, true};
}

// The first of "<file>.unreadable", "<file>.unreadable-2", ... that names nothing, so that a file
// moved aside at an earlier start is never replaced.
QString asideName(const QString& path)
{
    QString aside = path + QStringLiteral(".unreadable");
    for (int number = 2; FileSystem::entryType(aside) != FileSystem::EntryType::missing; ++number)
        aside = path + QStringLiteral(".unreadable-") + QString::number(number);
    return aside;
}

} // namespace

PreferenceStore::PreferenceStore(QString domain, QString folder, QObject* parent)
    : QObject(parent), m_domain(std::move(domain)), m_folder(std::move(folder))
{
    // Temporaries of writes that were killed before their rename: nothing reads them again.
    WorkFileClaim::disposeOfAbandoned(m_folder, &AtomicFile::isTemporaryName);
    std::tie(m_values, m_keepUnreadableFile) = readDomainFile(filePath());
}

PreferenceStore& PreferenceStore::standard()
{
    static PreferenceStore store(QString::fromLatin1(applicationDomain));
    return store;
}

QString PreferenceStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quillora");
}

QString PreferenceStore::filePath(const QString& folder, const QString& domain)
{
    return folder + u'/' + domain + QStringLiteral(".json");
}

std::optional<PreferenceValue> PreferenceStore::object(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> PreferenceStore::string(const QString& key) const
{
    const auto value = object(key);
    return value ? value->text() : std::nullopt;
}

std::optional<QByteArray> PreferenceStore::data(const QString& key) const
{
    const auto value = object(key);
    return value ? value->data() : std::nullopt;
}

std::optional<PreferenceValue::Array> PreferenceStore::array(const QString& key) const
{
    const auto value = object(key);
    if (!value || !value->array())
        return std::nullopt;
    return *value->array();
}

void PreferenceStore::set(const QString& key, const PreferenceValue& value)
{
    PreferenceFile::encode({{key, value}}); // refuses a non-finite number before anything changes
    m_values.insert(key, value);
    write();
}

void PreferenceStore::remove(const QString& key)
{
    m_values.remove(key);
    write();
}

void PreferenceStore::remove(const QStringList& keys)
{
    for (const QString& key : keys)
        m_values.remove(key);
    write();
}

bool PreferenceStore::synchronize()
{
    if (m_writeError)
        write();
    return !m_writeError;
}

PreferenceValue::Dictionary PreferenceStore::persistentDomain(const QString& domain) const
{
    if (domain == m_domain)
        return m_values;
    return readDomainFile(filePath(m_folder, domain)).first;
}

void PreferenceStore::write()
{
    const bool hadError = m_writeError.has_value();
    const QString path = filePath();
    try {
        FileSystem::createFolders(m_folder);
        if (m_keepUnreadableFile) {
            const QString aside = asideName(path);
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
                const int error = errno;
                if (error != ENOENT)
                    throw FileError(QStringLiteral("Moving an unreadable preference file aside"), path, error);
            }
            m_keepUnreadableFile = false;
        }
        AtomicFile::write(path, PreferenceFile::encode(m_values));
        m_writeError.reset();
    } catch (const FileError& error) {
        m_writeError = error;
    }
    if (hadError || m_writeError)
        Q_EMIT writeErrorChanged();
}

} // namespace qv
