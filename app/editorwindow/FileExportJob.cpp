#include "FileExportJob.h"

#include "ExportError.h"
#include "HTMLExporter.h"
#include "MarkdownExporter.h"
#include "PDFExporter.h"

namespace qv {

void FileExportJob::write(const FileExportJob& job, const ExportControl& control)
{
    switch (job.format) {
    case ExportFormat::markdown:
        MarkdownExporter(job.session, job.store, job.options).write(job.url, control);
        return;
    case ExportFormat::html:
        HTMLExporter(job.session, job.store, job.options).write(job.url, control);
        return;
    case ExportFormat::pdf:
        PDFExporter(job.session, job.store, job.options).write(job.url, control);
        return;
    case ExportFormat::notion:
        break;
    }
    throw ExportError::formatNotImplemented(job.format);
}

} // namespace qv
