#pragma once

#include "Error.h"
#include "ExportFormat.h"

#include <QString>

namespace qv {

// The errors of the whole export road. Paths are the documents' (or images folders') absolute
// paths; the texts name only their last component.
class ExportError : public Error {
public:
    enum class Kind {
        couldNotCreateContext, // a document could not be made where it was to be written
        formatNotImplemented,  // a format without a writer
        unsafeDestination,     // a folder, a link, or an images folder that is not an earlier export
        noExportableSteps,
        couldNotEncodeImage,
    };

    static ExportError couldNotCreateContext(QString path);
    static ExportError formatNotImplemented(ExportFormat format);
    static ExportError unsafeDestination(QString path);
    static ExportError noExportableSteps();
    static ExportError couldNotEncodeImage();

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; } // empty for the cases without one
    ExportFormat format() const { return m_format; } // meaningful for formatNotImplemented only
    QString errorDescription() const override;

    // Same case and payload.
    bool operator==(const ExportError& other) const;

private:
    ExportError(Kind kind, QString path, ExportFormat format);

    Kind m_kind;
    QString m_path;
    ExportFormat m_format;
};

} // namespace qv
