#pragma once

#include "BrandKit.h"
#include "CaptureSession.h"
#include "ExportFormat.h"
#include "ImageQuality.h"
#include "PageLayout.h"
#include "SessionStore.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <semaphore>
#include <vector>

namespace qv {

// What every document writer starts from: the steps of a guide chosen, numbered and counted, the
// names of the files, the date, and each step's composed picture. Built once per document; the
// picture operations may run on several threads at once.
class ExportPlan {
public:
    // The export sheet's and the preview's choices.
    struct Options {
        BrandKit brand{};
        PageLayout layout = PageLayout::standard(); // read by the PDF writer only
        ImageQuality quality = ImageQuality::standard;
        bool includesWatermark = false;
        QString watermarkText{}; // as configured; may be empty
        std::optional<QSet<QUuid>> stepIDs{}; // when present, only these steps; absent means all

        const QString& brandName() const { return brand.name; }
        void setBrandName(QString name) { brand.name = std::move(name); }
    };

    // One exported step; notes and sections carry no number.
    struct NumberedBlock {
        CaptureStep step;
        std::optional<int> ordinal;
    };

    // The session's steps that are not skipped (notes and sections included), limited to
    // options.stepIDs when given, in session order. Throws ExportError::noExportableSteps when none
    // is left.
    ExportPlan(CaptureSession session, SessionStore store, Options options);

    const CaptureSession& session() const { return m_session; }
    const SessionStore& store() const { return m_store; }
    const Options& options() const { return m_options; }
    const std::vector<CaptureStep>& steps() const { return m_steps; }

    // One block per plan step: numbers count only the exported captured steps, from 1.
    std::vector<NumberedBlock> numberedBlocks() const;
    int captureCount() const; // plan steps that are neither notes nor sections
    int estimatedMinutes() const; // 20 s a capture, rounded half away from zero, at least 1
    // The session's creation date as "yyyy-MM-dd" in the current time zone, ASCII digits.
    QString dateString() const;
    // The document's meta line: the brand text (already escaped for the document; left out when
    // empty), the localised count of captures, the localised reading minutes and the date, joined
    // by middle dots.
    QString metaLine(const QString& brandText) const;

    QString safeBaseName() const;
    // The name with / : \ ? % * | " < > and control characters each made "-", white space and "-"
    // trimmed from both ends and cut to at most 200 UTF-8 bytes; "Quillora" when nothing is left.
    static QString safeBaseName(QStringView name);
    QString suggestedFileName(ExportFormat format) const;
    // The safe base name with ".pdf", ".md" or ".html"; the bare base name for a format without a file.
    static QString suggestedFileName(ExportFormat format, QStringView sessionName);
    static QString imageFileName(int ordinal); // "step-01.png", "step-12.png", "step-100.png"

    // The step's screenshot loaded no larger than the quality's size and composed with its crop,
    // ring and marks; none when the screenshot is missing or cannot be read.
    std::optional<QImage> composedImage(const CaptureStep& step) const;
    std::optional<QByteArray> pngData(const CaptureStep& step) const;
    static std::optional<QByteArray> encodePNG(const QImage& image);

private:
    CaptureSession m_session;
    SessionStore m_store;
    Options m_options;
    std::vector<CaptureStep> m_steps;
    // Screenshots decoded whole at once, before each is reduced to the quality's size.
    std::shared_ptr<std::counting_semaphore<>> m_wholeScreenshots;
};

} // namespace qv
