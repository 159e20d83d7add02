#include "TextRecognizer.h"

#include "QVLocalized.h"
#include "linux/TesseractTextRecognizer.h"

namespace qv {

QString TextRecognitionError::errorDescription() const
{
    return QVLocalized(QStringLiteral("privacy.error.recognitionFailed"));
}

std::shared_ptr<const TextRecognizer> TextRecognizer::platformDefault()
{
    static const auto recognizer = std::make_shared<const TesseractTextRecognizer>();
    return recognizer;
}

} // namespace qv
