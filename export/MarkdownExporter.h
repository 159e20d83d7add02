#pragma once

#include "CaptureSession.h"
#include "ExportControl.h"
#include "ExportPlan.h"
#include "SessionStore.h"

#include <QString>

namespace qv {

// Writes a guide as a Markdown file with a folder of pictures beside it, named after the document
// with "-images" ("Guide.md" and "Guide-images"), holding "logo.png" and "step-NN.png" per numbered
// step with a picture. The pair is swapped in together by ExportTransaction. The page layout and
// the watermark of the options are not used.
class MarkdownExporter {
public:
    MarkdownExporter(CaptureSession session, SessionStore store, ExportPlan::Options options);

    QString suggestedFileName() const; // the session's safe base name + ".md"

    // Returns the number of exported blocks (notes and sections included). Pictures of different
    // steps are composed in parallel and written as they come; a step whose picture cannot be made
    // keeps its heading and caption.
    int write(const QString& destination, const ExportControl& control = {}) const;

    // A backslash before each \ ` * _ [ ] ( ) # + - ! > | and <, one UTF-16 code unit at a time.
    // "<" is escaped so that no title or caption reaches a renderer as raw HTML.
    static QString escape(QStringView text);

private:
    int writeRendered(const QString& path, const ExportControl& control) const;

    CaptureSession m_session;
    SessionStore m_store;
    ExportPlan::Options m_options;
};

} // namespace qv
