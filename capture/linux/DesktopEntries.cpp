#include "DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <vector>

namespace qv::DesktopEntries {

namespace {

struct Entry {
    QString fileName; // without ".desktop"
    QString windowClass;
    QString program; // the file name of the program its command starts
    QHash<QString, QString> names; // by locale ("" for the untranslated one)
};

// The keys of an entry's main group that matter here; values are read as written (the names need
// no unescaping beyond what people write in them).
std::optional<Entry> readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20))
        return std::nullopt;
    Entry entry;
    entry.fileName = QFileInfo(path).completeBaseName();
    bool inMainGroup = false;
    bool shown = true;
    bool isApplication = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Type"))
            isApplication = value == QStringLiteral("Application");
        else if (key == QStringLiteral("StartupWMClass"))
            entry.windowClass = value;
        else if (key == QStringLiteral("Exec"))
            entry.program = QFileInfo(value.section(u' ', 0, 0, QString::SectionSkipEmpty)).fileName();
        else if (key == QStringLiteral("Hidden"))
            shown = value != QStringLiteral("true");
        else if (key == QStringLiteral("Name"))
            entry.names.insert(QString(), value);
        else if (key.startsWith(QStringLiteral("Name[")) && key.endsWith(u']'))
            entry.names.insert(key.mid(5, key.size() - 6), value);
    }
    if (!isApplication || !shown || entry.names.value(QString()).isEmpty())
        return std::nullopt;
    return entry;
}

// Every application entry, those of the user's own folder first: an entry there overrides the
// system's of the same file name.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> all = [] {
        std::vector<Entry> found;
        QStringList seen;
        for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
            for (const QString& name : QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
                if (seen.contains(name))
                    continue;
                seen.append(name);
                if (auto entry = readEntry(folder + u'/' + name))
                    found.push_back(std::move(*entry));
            }
        }
        return found;
    }();
    return all;
}

QString localized(const Entry& entry, const QString& language)
{
    QStringList locales;
    if (language == QStringLiteral("zh-Hans"))
        locales = {QStringLiteral("zh_CN"), QStringLiteral("zh_Hans"), QStringLiteral("zh")};
    else if (!language.isEmpty())
        locales = {language};
    for (const QString& locale : locales) {
        if (const QString name = entry.names.value(locale); !name.isEmpty())
            return name;
    }
    return entry.names.value(QString());
}

} // namespace

std::optional<QString> applicationName(const QStringList& windowIDs, const QString& executable,
                                       const QString& language)
{
    const auto find = [&](const auto& matches) -> const Entry* {
        for (const Entry& entry : entries()) {
            if (matches(entry))
                return &entry;
        }
        return nullptr;
    };
    const auto named = [&](const QString Entry::*field) {
        return [&windowIDs, field](const Entry& entry) {
            return !(entry.*field).isEmpty() && windowIDs.contains(entry.*field, Qt::CaseInsensitive);
        };
    };
    const Entry* entry = find(named(&Entry::windowClass));
    if (!entry)
        entry = find(named(&Entry::fileName));
    if (!entry && !executable.isEmpty())
        entry = find([&executable](const Entry& candidate) { return candidate.program == executable; });
    if (!entry)
        return std::nullopt;
    return localized(*entry, language);
}

} // namespace qv::DesktopEntries
