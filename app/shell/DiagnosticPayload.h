#pragma once

#include <QByteArray>

namespace qv {

// One crash report as its source hands it over: when the run it describes ended (seconds since
// 1970) and its JSON text, kept byte for byte.
struct DiagnosticPayload {
    double timeStampEnd = 0;
    QByteArray json;
};

} // namespace qv
