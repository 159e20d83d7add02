#pragma once

#include "CaptureSession.h"
#include "ExportControl.h"
#include "ExportPlan.h"
#include "SessionStore.h"

#include <QString>

namespace qv {

// Writes a guide as a single HTML file that needs nothing beside it, so it can be mailed or shared
// as it is: the style sheet is inline and every picture a PNG data URL. The page follows the
// reader's light or dark preference; the brand, footer and watermark come from the options (the
// page layout is not used).
class HTMLExporter {
public:
    HTMLExporter(CaptureSession session, SessionStore store, ExportPlan::Options options);

    QString suggestedFileName() const; // the session's safe base name + ".html"

    // Writes the page atomically through ExportTransaction and returns the number of exported
    // blocks (notes and sections included). Pictures of different steps are composed in parallel.
    // A step whose picture cannot be made keeps its heading and caption.
    int write(const QString& destination, const ExportControl& control = {}) const;

    // Every &, <, >, " and ' becomes an entity, one UTF-16 code unit at a time, so that no mark
    // combining with a quote can keep it from being escaped. Serves content and attribute values.
    static QString escape(QStringView text);

private:
    int writeRendered(const QString& path, const ExportControl& control) const;

    CaptureSession m_session;
    SessionStore m_store;
    ExportPlan::Options m_options;
};

} // namespace qv
