#pragma once

#include "AtomicFile.h"
#include "PreferenceValue.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The user defaults of one domain: typed values by key, kept in the file <folder>/<domain>.json
// (PreferenceFile). The file is read once, when the store is made; from then on the values in
// memory are the truth and every change rewrites the whole file atomically at once.
//
// A failed write is never dropped silently: the change stays in memory, writeError() holds the
// failure (writeErrorChanged() announces it), and the next change or synchronize() writes
// everything again. A file that cannot be read (not a regular file, larger than maximumFileBytes)
// or is not valid JSON is moved aside to "<domain>.json.unreadable" (numbered "-2", "-3"... when
// that name is taken) before it is first replaced, so that nothing the user had is lost.
class PreferenceStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* applicationDomain = "app.quillora.mac";
    // Preferences take a few kilobytes; a larger file is not read at all.
    static constexpr qsizetype maximumFileBytes = 4 * 1024 * 1024;

    explicit PreferenceStore(QString domain, QString folder = defaultFolder(), QObject* parent = nullptr);

    // The application's own domain in the default folder: one object for the life of the process.
    static PreferenceStore& standard();
    // The desktop's configuration folder (usually ~/.config) followed by "Quillora".
    static QString defaultFolder();
    static QString filePath(const QString& folder, const QString& domain);

    const QString& domain() const { return m_domain; }
    QString filePath() const { return filePath(m_folder, m_domain); }

    // The stored value, whatever its kind.
    std::optional<PreferenceValue> object(const QString& key) const;
    // Each of these answers only for a value of its own kind: a number is not text, text is not data.
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<PreferenceValue::Array> array(const QString& key) const;

    // Each writes the file at once, also when nothing changed. set() throws json::EncodingError for a
    // number that is not finite, before anything changes.
    void set(const QString& key, const PreferenceValue& value);
    void remove(const QString& key);
    // Removes every key with one write of the file.
    void remove(const QStringList& keys);

    // Writes again when the last write failed; true when the file holds every value.
    bool synchronize();
    const std::optional<FileError>& writeError() const { return m_writeError; }

    // Every value stored for a domain: this store's own values for its own domain, otherwise the
    // file of that domain in the same folder (empty when it is missing or unreadable).
    PreferenceValue::Dictionary persistentDomain(const QString& domain) const;

Q_SIGNALS:
    void writeErrorChanged();

private:
    void write();

    QString m_domain;
    QString m_folder;
    PreferenceValue::Dictionary m_values;
    std::optional<FileError> m_writeError;
    bool m_keepUnreadableFile = false;
};

} // namespace qv
