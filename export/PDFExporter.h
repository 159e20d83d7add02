#pragma once

#include "CaptureSession.h"
#include "ExportControl.h"
#include "ExportPlan.h"
#include "SessionStore.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace qv {

// Writes a guide as a PDF on the paper of the options: a cover when asked, then the blocks, each on
// a page of its own (PDFOnePerPageLayout) or flowed densely (PDFCompactLayout); PDFDocument draws
// what the pages share. Texts stay selectable in embedded fonts; each screenshot is embedded at the
// size its page shows it.
class PDFExporter {
public:
    // Decodes the brand's logo once and keeps its visible part; a logo that does not decode counts
    // as no logo. `writerOutput` sees what the PDF writer writes (PDFCanvas::WriterOutput): none in
    // the program.
    PDFExporter(CaptureSession session, SessionStore store, ExportPlan::Options options,
                std::function<void(QByteArray& written)> writerOutput = {});

    QString suggestedFileName() const; // the session's safe base name + ".pdf"

    // Writes the document atomically through ExportTransaction and returns the number of pages, the
    // cover included. Pictures of different steps are composed and compressed in parallel; a step
    // whose picture cannot be made keeps its number, title and caption. Progress is reported per
    // block. A writer whose output is not laid out as the compressed pictures need has the document
    // drawn again, the writer compressing the pictures itself (progress starts over).
    int write(const QString& destination, const ExportControl& control = {}) const;

    // The image cut to the smallest rectangle holding every pixel whose alpha exceeds 4 (of 255);
    // an empty or wholly transparent image comes back unchanged.
    static QImage trimmingTransparentPadding(const QImage& image);

private:
    int writeRendered(const QString& path, const QString& destination, const ExportControl& control) const;
    int render(const QString& path, const QString& destination, const ExportControl& control,
               bool ownPictureStreams) const;

    CaptureSession m_session;
    SessionStore m_store;
    ExportPlan::Options m_options;
    std::optional<QImage> m_brandLogo;
    std::function<void(QByteArray& written)> m_writerOutput;
};

} // namespace qv
