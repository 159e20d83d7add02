#include "linux/TesseractTextRecognizer.h"

#include "SensitiveContentDetector.h"

#include "ImagePNG.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;

// English is always read; Chinese and Japanese only for those who work in them.
TEST(TesseractTextRecognizer, ReadsEnglishAndTheLanguagesItsUserWorksIn)
{
    const std::vector<std::pair<QStringList, QString>> cases{
        {{}, "eng"},
        {{"en", "en-US"}, "eng"},
        {{"fr-FR", "de"}, "eng"},
        {{"zh-Hans", "zh-Hans-CN"}, "eng+chi_sim"},
        {{"en", "zh_TW"}, "eng+chi_sim"},
        {{"ja-JP"}, "eng+jpn"},
        {{"ja", "en", "zh"}, "eng+chi_sim+jpn"},
        {{"jav", "zhx"}, "eng"},
    };
    for (const auto& [user, languages] : cases)
        EXPECT_EQ(TesseractTextRecognizer::languagesFor(user), languages) << user.join(u',').toStdString();
}

// A Chinese user's screen: the account label is read, and so what follows it is proposed.
TEST(TesseractTextRecognizerIntegration, AChineseUserHasTheValuesOfChineseLabelsProposed)
{
    QImage screen(900, 200, QImage::Format_RGB32);
    screen.fill(QColor(250, 250, 250));
    QPainter painter(&screen);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QString label = QStringLiteral("账号：");
    const QString value = QStringLiteral("zhangwei2024");
    const QPointF at(40, 90);
    painter.drawText(at, label + value);
    const QFontMetricsF metrics(font, &screen);
    const QRectF secret = metrics.tightBoundingRect(value).translated(at.x() + metrics.horizontalAdvance(label), at.y());
    painter.end();

    const SensitiveContentDetector detector(std::make_shared<TesseractTextRecognizer>(
        TesseractTextRecognizer::languagesFor({QStringLiteral("zh-Hans")}), TesseractTextRecognizer::defaultScale));
    const std::vector<QRectF> regions = detector.detect(*imagePNG(screen), {}).result();

    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions.front().contains(secret))
        << testing::PrintToString(regions.front()) << " " << testing::PrintToString(secret);
}
