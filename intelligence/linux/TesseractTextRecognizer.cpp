#include "TesseractTextRecognizer.h"

#include "BackgroundThreadPool.h"
#include "MediaModule.h"
#include "QVLocalization.h"
#include "TextEngine.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qv {

QString TesseractTextRecognizer::languagesFor(const QStringList& userLanguages)
{
    bool chinese = false, japanese = false;
    for (const QString& language : userLanguages) {
        const QString code = language.trimmed().replace(u'_', u'-').toLower();
        chinese = chinese || code == u"zh" || code.startsWith(u"zh-");
        japanese = japanese || code == u"ja" || code.startsWith(u"ja-");
    }
    return QStringLiteral("eng") + (chinese ? QStringLiteral("+chi_sim") : QString())
           + (japanese ? QStringLiteral("+jpn") : QString());
}

QStringList TesseractTextRecognizer::userLanguages()
{
    return QStringList{QVLocalization::currentLanguage()} + QLocale::system().uiLanguages();
}

double TesseractTextRecognizer::scaleFor(QSize size) const
{
    const double pixels = double(size.width()) * size.height();
    const double largest = std::sqrt(double(maximumReadPixels) / std::max(pixels, 1.0));
    return std::clamp(largest, 1.0, std::max(m_scale, 1.0));
}

std::vector<RecognizedLine> TesseractTextRecognizer::recognize(const QImage& image) const
{
    const MediaFactory* const media = MediaModule::factory();
    if (!media)
        throw TextRecognitionError(MediaModule::loadError());
    TextEngine::Request request{.image = image,
                                .scale = scaleFor(image.size()),
                                .largeTextHeight = largeTextHeight,
                                .languages = std::nullopt,
                                .userLanguages = [] { return languagesFor(userLanguages()).toLatin1(); },
                                .stopRequested = &BackgroundThreadPool::stopRequested};
    if (m_languages)
        request.languages = m_languages->toLatin1();
    TextEngine::Reading reading = media->textEngine().read(request);
    if (reading.error)
        throw TextRecognitionError(*reading.error);
    return std::move(reading.lines);
}

void TesseractTextRecognizer::releaseMemory() const
{
    // Nothing to let go of when nothing was read yet: the module is not loaded for it.
    if (const MediaFactory* media = MediaModule::factoryIfLoaded())
        media->textEngine().releaseMemory();
}

} // namespace qv
