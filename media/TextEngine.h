#pragma once

#include "RecognizedLine.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// The one text recognition engine of the process (see TesseractTextRecognizer, its user).
class TextEngine {
public:
    virtual ~TextEngine() = default;

    struct Request {
        QImage image;
        double scale = 1;            // the enlargement to read the image at
        double largeTextHeight = 0;  // lines at least this high are read again at their own size
        // The engine's languages ("eng+chi_sim"); none for the user's, asked for only when the
        // engine is made.
        std::optional<QByteArray> languages;
        std::function<QByteArray()> userLanguages;
        bool (*stopRequested)() = nullptr;
    };
    struct Reading {
        std::vector<RecognizedLine> lines;
        std::optional<QString> error; // the engine's own English account
    };

    virtual Reading read(const Request& request) const = 0;
    virtual void releaseMemory() const = 0;
};

} // namespace qv
