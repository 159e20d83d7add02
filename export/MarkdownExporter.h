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

    // Where an escaped text is written: inside a line after other markup (a picture's text, the
    // words of a bold or emphasised text), at the start of its lines (captions, quoted lines), or
    // as a heading's text.
    enum class Placement { inLine, lineStart, heading };

    // A backslash only where Markdown would otherwise read markup, so that a text shows as it was
    // written: before \ where it would escape what follows, before ` * [ ] | and <, before _ at the
    // edge of a word (snake_case stays), before & where it would begin an entity, at a line's start
    // before # > - + = and after the digits of a numbered list's "1." or "1)", and in a heading
    // before a closing run of #. "<" is escaped so that no text reaches a renderer as raw HTML.
    static QString escape(QStringView text, Placement placement = Placement::inLine);

private:
    int writeRendered(const QString& path, const ExportControl& control) const;

    CaptureSession m_session;
    SessionStore m_store;
    ExportPlan::Options m_options;
};

} // namespace qv
