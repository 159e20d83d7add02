#pragma once

#include "Error.h"

#include <QByteArray>
#include <QString>

namespace qv {

// A failed file-system operation, with the path and the system's error number.
class FileError : public Error {
public:
    FileError(QString operation, QString path, int errorNumber);

    const QString& operation() const { return m_operation; }
    const QString& path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }
    QString errorDescription() const override;

private:
    QString m_operation;
    QString m_path;
    int m_errorNumber;
};

// The one way the program replaces a file: the bytes go to a hidden temporary file in the same
// folder, are synced, renamed over the destination and the folder is synced. A reader sees the old
// file or the new one, never a part; on failure the old file stays and the temporary is removed.
namespace AtomicFile {

// The temporary file is named ".<name>.<random>.qvtmp" (a long name cut short) and claimed
// (WorkFileClaim) while it lives.
void write(const QString& path, const QByteArray& bytes);

// Whether the name is one write() gives its temporaries: what a killed write leaves behind.
bool isTemporaryName(QStringView name);

// Makes the folder's entries (names created, renamed or removed in it) durable.
void syncFolder(const QString& folder);

// The same ending for a file written some other way (beside the destination, in the same folder):
// its data is synced, it is renamed over the destination and the folder is synced. On failure the
// destination is as it was and the temporary file stays for the caller to remove.
void moveIntoPlace(const QString& temporary, const QString& destination);

} // namespace AtomicFile

} // namespace qv
