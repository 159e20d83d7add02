#include "TextRecognizer.h"

#include "ChangedRegionTextRecognizer.h"
#include "QVLocalized.h"
#include "linux/TesseractTextRecognizer.h"

namespace qv {

QString TextRecognitionError::errorDescription() const
{
    return QVLocalized(QStringLiteral("privacy.error.recognitionFailed"));
}

std::shared_ptr<const TextRecognizer> TextRecognizer::platformDefault()
{
    // A step's screen shares most of its text with the one before: that is read once.
    static const auto recognizer =
        std::make_shared<const ChangedRegionTextRecognizer>(std::make_shared<const TesseractTextRecognizer>());
    return recognizer;
}

} // namespace qv
