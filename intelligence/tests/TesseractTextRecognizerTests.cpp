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

// A page with a heading over a form: the heading's large text and the form's small text are each
// read, every secret is covered, and the lines come top to bottom. A text cursor as tall as its field
// stands beside one value: its line is still small text.
TEST(TesseractTextRecognizerIntegration, ReadsLargeAndSmallTextOfOnePageInReadingOrder)
{
    struct Row {
        int size;
        QString label;
        QString secret;
    };
    const std::vector<Row> rows{{34, "key ", "ghp_Q7fT2mXw9LpA3nR8zK"},
                                {13, "api_key=", "qx7secretname9931"},
                                {13, "Card ", "4111 1111 1111 1111"},
                                {28, "token ", "glpat-xY3kLm9PqR2sT7vW1"},
                                {12, "Signed in as ", "jane.doe@example.com"}};
    QImage page(1000, 420, QImage::Format_RGB32);
    page.fill(QColor(246, 246, 246));
    QPainter painter(&page);
    painter.setPen(QColor(30, 30, 30));
    std::vector<QRectF> secrets;
    double baseline = 20;
    for (const Row& row : rows) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(row.size);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &page);
        baseline += 2.5 * row.size;
        const QPointF at(24, baseline);
        painter.drawText(at, row.label + row.secret);
        if (row.secret.startsWith(u"qx7"))
            painter.fillRect(QRectF(at.x() + metrics.horizontalAdvance(row.label + row.secret) + 2, at.y() - 20, 1, 26),
                             QColor(30, 30, 30));
        secrets.push_back(
            metrics.tightBoundingRect(row.secret).translated(at.x() + metrics.horizontalAdvance(row.label), at.y()));
    }
    painter.end();

    const std::vector<QRectF> regions = SensitiveContentDetector().detect(*imagePNG(page), {}).result();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QRectF inside = secrets[i].adjusted(1, 1, -1, -1);
        EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](const QRectF& r) { return r.contains(inside); }))
            << "not covered: " << rows[i].secret.toStdString();
    }
    const std::vector<RecognizedLine> lines = TesseractTextRecognizer().recognize(page);
    std::vector<double> tops;
    for (const RecognizedLine& line : lines)
        tops.push_back(line.box().top());
    EXPECT_EQ(lines.size(), rows.size());
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << testing::PrintToString(tops);
}
