#include "SensitiveContentDetector.h"

#include "ChangedRegionTextRecognizer.h"
#include "linux/TesseractTextRecognizer.h"

#include "AtomicFile.h"
#include "BackgroundThreadPool.h"
#include "ImagePNG.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <latch>

using namespace qv;

namespace {

// Hands back prepared lines and notes the picture it was given and the thread it ran on.
class FakeRecognizer : public TextRecognizer {
public:
    explicit FakeRecognizer(std::vector<RecognizedLine> lines) : m_lines(std::move(lines)) {}

    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        given = image;
        ranOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (failure)
            throw TextRecognitionError("engine missing");
        return m_lines;
    }

    mutable QImage given;
    mutable std::optional<bool> ranOnMainThread;
    bool failure = false;

private:
    std::vector<RecognizedLine> m_lines;
};

// A line whose words sit side by side, each `height` high, starting at x with the given widths and
// one space of 10 pixels between them.
RecognizedLine line(const QStringList& words, double x, double y, const std::vector<double>& widths,
                    double height = 14)
{
    RecognizedLine result{.text = words.join(' '), .words = {}};
    qsizetype start = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        result.words.push_back({.start = start, .length = words[i].size(), .box = QRectF(x, y, widths[std::size_t(i)], height)});
        start += words[i].size() + 1;
        x += widths[std::size_t(i)] + 10;
    }
    return result;
}

QByteArray blankPng(int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return *imagePNG(image);
}

std::vector<QRectF> detectWith(std::vector<RecognizedLine> lines, std::vector<QRectF> secure = {},
                               QByteArray png = blankPng())
{
    const SensitiveContentDetector detector(std::make_shared<FakeRecognizer>(std::move(lines)));
    return detector.detect(std::move(png), std::move(secure)).result();
}

TEST(SensitiveContentDetector, PadsTheWordBoxesEachMatchCovers)
{
    // "hunter2" is the value only; the token is misspelt by a space but its words are still boxed.
    const std::vector<QRectF> regions = detectWith({
        line({"Mail", "jane@example.com", "today"}, 20, 30, {40, 150, 50}),
        line({"password:", "hunter2"}, 20, 100, {80, 60}),
        line({"key=sk-Q7fT2mXw9LpA3nR8"}, 20, 200, {190}),
    });
    EXPECT_EQ(regions, (std::vector<QRectF>{QRectF(64, 26, 162, 22), QRectF(104, 96, 72, 22),
                                            QRectF(14, 196, 202, 22)}));
}

TEST(SensitiveContentDetector, MergesNearbyRegionsAndClipsThemToTheImage)
{
    const std::vector<QRectF> regions = detectWith(
        {
            // Two addresses 10 pixels apart on one line become one region.
            line({"a@example.com", "b@example.com"}, 20, 20, {100, 100}),
            // Lines 20 pixels apart stay separate.
            line({"c@example.com"}, 20, 54, {100}),
            // A text inside a secure field joins the field.
            line({"token:", "abcd1234"}, 220, 210, {50, 60}),
        },
        {QRectF(200, 200, 150, 40), QRectF(380, -20, 60, 60), QRectF(500, 500, 20, 20), QRectF(30, 250, 0, 30)});
    EXPECT_EQ(regions, (std::vector<QRectF>{QRectF(200, 200, 150, 40), QRectF(380, 0, 20, 40),
                                            QRectF(14, 16, 222, 22), QRectF(14, 50, 112, 22)}));

    EXPECT_TRUE(detectWith({line({"Nothing", "here"}, 10, 10, {50, 40})}).empty());
}

TEST(SensitiveContentDetector, HandsTheRecognizerTheScreenshotInGreyLevelsOnlyWithItsGroundWhite)
{
    // A full-size screenshot in colour is four times what is read: the engine gets one byte a
    // pixel, and the plain colour is a ground for text, which is read on white.
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 90));
    const auto recognizer = std::make_shared<FakeRecognizer>(std::vector{line({"jane@example.com"}, 2, 2, {30})});
    const std::vector<QRectF> regions =
        SensitiveContentDetector(recognizer).detect(*imagePNG(colour), {}).result();

    EXPECT_EQ(regions, (std::vector<QRectF>{QRectF(0, 0, 38, 20)}));
    EXPECT_EQ(recognizer->given.format(), QImage::Format_Grayscale8);
    QImage white(colour.size(), QImage::Format_Grayscale8);
    white.fill(255);
    EXPECT_EQ(recognizer->given, white);
}

TEST(SensitiveContentDetector, RecognisesOnABackgroundThreadAndReportsFailures)
{
    auto recognizer = std::make_shared<FakeRecognizer>(std::vector<RecognizedLine>{});
    const SensitiveContentDetector detector(recognizer);
    EXPECT_TRUE(detector.detect(blankPng(), {}).result().empty());
    EXPECT_EQ(recognizer->ranOnMainThread, false);

    try {
        detector.detect("not an image", {}).result();
        FAIL() << "no error";
    } catch (const SensitiveContentDetector::DetectionError& error) {
        EXPECT_EQ(error.kind(), SensitiveContentDetector::DetectionError::Kind::invalidImage);
    }
    EXPECT_THROW(detector.detectInFile(test::isolatedHome() + "/missing.png", {}).result(), FileError);
    recognizer->failure = true;
    EXPECT_THROW(detector.detect(blankPng(), {}).result(), TextRecognitionError);
}

// A settings screen drawn as a desktop would: a sidebar, then rows of a label and a value, and where
// the ink of each value lies.
struct SettingsScreen {
    QImage image;
    std::vector<QRectF> values;
};

SettingsScreen settingsScreen(const std::vector<std::pair<QString, QString>>& rows)
{
    SettingsScreen screen{QImage(1280, 800, QImage::Format_RGB32), {}};
    screen.image.fill(QColor(246, 246, 246));
    QPainter painter(&screen.image);
    painter.fillRect(0, 0, 220, 800, QColor(232, 232, 236));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QFontMetricsF metrics(font, &screen.image);
    const QStringList sidebar{"General", "Account", "Privacy", "Network", "Advanced"};
    for (qsizetype i = 0; i < sidebar.size(); ++i)
        painter.drawText(QPointF(24, 80 + 34 * i), sidebar[i]);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [label, value] = rows[i];
        const QPointF at(260, 90 + 60 * double(i));
        painter.drawText(at, label + value);
        if (!value.isEmpty())
            screen.values.push_back(metrics.tightBoundingRect(value).translated(at.x() + metrics.horizontalAdvance(label), at.y()));
    }
    return screen;
}

// Read by the real text recognition.
TEST(SensitiveContentDetectorIntegration, RedactsAnAddressATokenAndAPasswordInARenderedScreenshot)
{
    const SettingsScreen screen = settingsScreen({{"Signed in as ", "jane.doe@example.com"},
                                                  {"Model provider key  ", "sk-Q7fT2mXw9LpA3nR8vK1z"},
                                                  {"password: ", "Tr0ub4dor3x"},
                                                  {"Last opened the weekly report on Monday.", {}}});

    const SensitiveContentDetector detector;
    const std::vector<QRectF> regions = detector.detect(*imagePNG(screen.image), {}).result();

    for (const QRectF& secret : screen.values) {
        EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](const QRectF& r) { return r.contains(secret); }))
            << "not covered: " << testing::PrintToString(secret);
    }
    const QRectF plainLine(250, 250, 600, 30);
    for (const QRectF& region : regions)
        EXPECT_FALSE(region.intersects(plainLine)) << testing::PrintToString(region);
    EXPECT_EQ(regions.size(), 3u);
}

// What reading only what changed proposes for a screen is what reading it whole proposes, and it
// covers the screen's secrets. (The engine places a word's box a pixel apart when other parts of the
// page change, so boxes agree to within a pixel or two.)
void expectSameProposals(const SensitiveContentDetector& changes, const SensitiveContentDetector& whole,
                         const SettingsScreen& screen)
{
    const QByteArray png = *imagePNG(screen.image);
    const std::vector<QRectF> proposed = changes.detect(png, {}).result();
    const std::vector<QRectF> reference = whole.detect(png, {}).result();
    ASSERT_EQ(proposed.size(), reference.size());
    for (std::size_t i = 0; i < proposed.size(); ++i) {
        for (const auto edge : {&QRectF::left, &QRectF::top, &QRectF::right, &QRectF::bottom})
            EXPECT_NEAR((proposed[i].*edge)(), (reference[i].*edge)(), 2) << testing::PrintToString(proposed[i]);
    }
    for (const QRectF& value : screen.values) {
        EXPECT_TRUE(std::any_of(proposed.begin(), proposed.end(), [&](const QRectF& r) { return r.contains(value); }))
            << "not covered: " << testing::PrintToString(value);
    }
}

// Screens one after another, as steps capture them: reading only the rows that changed since the
// screen before proposes what reading each screen whole does.
TEST(SensitiveContentDetectorIntegration, ReadingOnlyWhatChangedProposesWhatReadingTheWholeScreenDoes)
{
    const std::vector<std::pair<QString, QString>> first{{"Signed in as ", "jane.doe@example.com"},
                                                         {"Model provider key  ", "sk-Q7fT2mXw9LpA3nR8vK1z"},
                                                         {"password: ", "Tr0ub4dor3x"},
                                                         {"Last opened the weekly report on Monday.", {}}};
    auto second = first;
    second[2] = {"API token: ", "ghp_8fK2LmQ9xT4vB7nR1sW3zY6cD0eH5jA2pU"};
    second.push_back({"Recovery address: ", "john.smith@example.org"});
    auto third = second;
    third[3] = {"Last opened the quarterly plan on Friday.", {}};

    const SensitiveContentDetector whole(std::make_shared<TesseractTextRecognizer>());
    const SensitiveContentDetector changes(
        std::make_shared<ChangedRegionTextRecognizer>(std::make_shared<TesseractTextRecognizer>()));
    for (const auto& rows : {first, second, third, first}) {
        const SettingsScreen screen = settingsScreen(rows);
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(changes, whole, screen));
    }
}

// Hands what it is given to the real text recognition and notes the sizes it was given.
class NotingTesseract : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        sizes.push_back(image.size());
        return m_engine.recognize(image);
    }

    mutable std::vector<QSize> sizes;

private:
    TesseractTextRecognizer m_engine;
};

// A busy window as a widget gallery draws it: a level meter down its side crossing every row, a
// progress bar and a spinner that move in every picture, buttons, and a form whose fields are typed
// into. `frame` turns the spinner and moves the progress bar.
SettingsScreen busyWindow(int frame, const QString& mail, const QString& card)
{
    SettingsScreen screen{QImage(1280, 800, QImage::Format_RGB32), {}};
    screen.image.fill(QColor(246, 245, 244));
    QPainter painter(&screen.image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &screen.image);
    for (int x = 1220; x < 1260; x += 4)
        painter.fillRect(x, 0, 2, 800, QColor(53, 132, 228));
    painter.fillRect(600, 40, 400, 6, QColor(220, 220, 220));
    painter.fillRect(600 + 40 * (frame % 8), 40, 80, 6, QColor(53, 132, 228));
    for (int dot = 0; dot < 8; ++dot) {
        const double angle = 0.785398 * dot;
        painter.setBrush(dot == frame % 8 ? QColor(40, 40, 40) : QColor(190, 190, 190));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(1150 + 10 * std::cos(angle), 40 + 10 * std::sin(angle)), 2.5, 2.5);
    }
    const QStringList buttons{"Open", "Save", "Print", "Share", "Undo", "Redo", "Find", "Replace", "Settings"};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QRectF button(40 + 110 * double(i % 3), 90 + 40 * double(i / 3), 100, 30);
        painter.setPen(QColor(200, 199, 196));
        painter.setBrush(QColor(250, 250, 250));
        painter.drawRoundedRect(button, 4, 4);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(button, Qt::AlignCenter, buttons[i]);
    }
    const std::vector<std::pair<QString, QString>> fields{
        {"Name:", "Jane Doe"}, {"E-mail:", mail}, {"Card:", card}, {"City:", "Springfield"}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const double top = 420 + 36 * double(i);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(QPointF(40, top + 18), fields[i].first);
        painter.setPen(QColor(205, 199, 194));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(120, top, 420, 26), 3, 3);
        painter.setPen(QColor(46, 52, 54));
        const QPointF at(128, top + 18);
        painter.drawText(at, fields[i].second);
        if (i == 1 || i == 2)
            screen.values.push_back(metrics.tightBoundingRect(fields[i].second).translated(at));
    }
    return screen;
}

// On a busy window that changes somewhere in every picture, only what changed is read, and what that
// proposes is what reading each picture whole proposes.
TEST(SensitiveContentDetectorIntegration, ReadingOnlyWhatChangedOnABusyWindowProposesWhatReadingItWholeDoes)
{
    const std::vector<std::tuple<int, QString, QString>> pictures{
        {0, "jane.doe@example.com", "4111 1111 1111 1111"},
        {1, "jane.doe@example.com", "5500 0000 0000 0004"},
        {2, "john.smith@example.org", "5500 0000 0000 0004"},
        {3, "john.smith@example.org", "5500 0000 0000 0004"},
    };
    const SensitiveContentDetector whole(std::make_shared<TesseractTextRecognizer>());
    const auto reader = std::make_shared<NotingTesseract>();
    const SensitiveContentDetector changes(std::make_shared<ChangedRegionTextRecognizer>(reader));
    for (const auto& [frame, mail, card] : pictures) {
        SCOPED_TRACE(frame);
        const SettingsScreen screen = busyWindow(frame, mail, card);
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(changes, whole, screen));
    }
    // The first picture whole, then only pieces of the others.
    ASSERT_GT(reader->sizes.size(), 1u);
    EXPECT_EQ(reader->sizes.front(), QSize(1280, 800));
    for (std::size_t i = 1; i < reader->sizes.size(); ++i)
        EXPECT_LT(qint64(reader->sizes[i].width()) * reader->sizes[i].height(), 1280 * 800 / 4) << i;
}

// A long page in a window with a fixed header and a scroll bar, scrolled by `scrolled` pixels: lines of
// text, every fourth with a secret after its label.
SettingsScreen scrolledPage(int scrolled)
{
    SettingsScreen screen{QImage(1280, 800, QImage::Format_RGB32), {}};
    screen.image.fill(QColor(250, 250, 250));
    QPainter painter(&screen.image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &screen.image);
    painter.setPen(QColor(40, 40, 40));
    painter.setClipRect(0, 60, 1260, 740);
    const QStringList secrets{"jane.doe@example.com", "4111 1111 1111 1111", "ghp_Q7fT2mXw9LpA3nR8zKx2",
                              "john.smith@example.org"};
    for (int i = 0; i < 60; ++i) {
        const QPointF at(40, 90 + 28 * i - scrolled);
        if (at.y() < 40 || at.y() > 840)
            continue;
        if (i % 4 == 1) {
            const QString label = QStringLiteral("Entry %1 contact: ").arg(i);
            const QString secret = secrets[(i / 4) % secrets.size()];
            painter.drawText(at, label + secret);
            const QRectF box = metrics.tightBoundingRect(secret).translated(at.x() + metrics.horizontalAdvance(label), at.y());
            if (box.top() > 62 && box.bottom() < 798)
                screen.values.push_back(box);
        } else {
            painter.drawText(at, QStringLiteral("Paragraph %1 of the guide: open the settings and choose a plan.").arg(i));
        }
    }
    painter.setClipping(false);
    painter.fillRect(0, 0, 1280, 60, QColor(60, 64, 72));
    painter.setPen(Qt::white);
    painter.drawText(QPointF(24, 36), QStringLiteral("Team wiki - Contacts"));
    painter.fillRect(1264, 60 + scrolled / 4, 12, 160, QColor(160, 160, 160));
    return screen;
}

// A page scrolled step by step: only what came into view is read, and what that proposes is what
// reading each picture whole proposes.
TEST(SensitiveContentDetectorIntegration, ReadingAScrolledPageReadsWhatCameIntoViewAndProposesWhatReadingItWholeDoes)
{
    const SensitiveContentDetector whole(std::make_shared<TesseractTextRecognizer>());
    const auto reader = std::make_shared<NotingTesseract>();
    const SensitiveContentDetector changes(std::make_shared<ChangedRegionTextRecognizer>(reader));
    for (const int scrolled : {0, 120, 300, 250}) {
        SCOPED_TRACE(scrolled);
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(changes, whole, scrolledPage(scrolled)));
    }
    ASSERT_GT(reader->sizes.size(), 1u);
    EXPECT_EQ(reader->sizes.front(), QSize(1280, 800));
    qint64 read = 0;
    for (std::size_t i = 1; i < reader->sizes.size(); ++i)
        read += qint64(reader->sizes[i].width()) * reader->sizes[i].height();
    EXPECT_LT(read, 1280 * 800 * 2 / 3) << "three scrolls read less than two thirds of one picture";
}

// A dialog over the page, which it shades darker as a dialog's backdrop does: the page's secrets
// it covers are gone, the one it shows is added.
SettingsScreen dialogOver(SettingsScreen screen)
{
    const QRectF dialog(360, 300, 560, 180);
    std::erase_if(screen.values, [&](const QRectF& value) { return value.intersects(dialog); });
    QPainter painter(&screen.image);
    painter.fillRect(screen.image.rect(), QColor(0, 0, 0, 60));
    painter.fillRect(dialog, QColor(250, 250, 250));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    painter.drawText(QPointF(384, 340), QStringLiteral("Share this page with the team?"));
    const QString label = QStringLiteral("Invite link sent to ");
    const QString secret = QStringLiteral("mary.major@example.net");
    const QPointF at(384, 380);
    painter.drawText(at, label + secret);
    const QFontMetricsF metrics(font, &screen.image);
    screen.values.push_back(metrics.tightBoundingRect(secret).translated(at.x() + metrics.horizontalAdvance(label), at.y()));
    return screen;
}

// A dialog opens over the page and closes again as the page scrolls: only the dialog and what came
// into view are read, not the page under its shade, and what that proposes is what reading each
// picture whole proposes.
TEST(SensitiveContentDetectorIntegration, ADialogsShadeOverThePageIsNotReadAgain)
{
    const SensitiveContentDetector whole(std::make_shared<TesseractTextRecognizer>());
    const auto reader = std::make_shared<NotingTesseract>();
    const SensitiveContentDetector changes(std::make_shared<ChangedRegionTextRecognizer>(reader));
    const std::vector<SettingsScreen> screens{scrolledPage(0), dialogOver(scrolledPage(0)), scrolledPage(120)};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(changes, whole, screens[i]));
    }
    ASSERT_GT(reader->sizes.size(), 1u);
    EXPECT_EQ(reader->sizes.front(), QSize(1280, 800));
    qint64 read = 0;
    for (std::size_t i = 1; i < reader->sizes.size(); ++i)
        read += qint64(reader->sizes[i].width()) * reader->sizes[i].height();
    EXPECT_LT(read, 1280 * 800 / 2) << "the dialog, then what it left and what came into view";

    // A panel of the shade's own grey drawn on the shade, beside the page's lines: it is read as it
    // is shown, not parted from its background.
    SettingsScreen caption = scrolledPage(0);
    QPainter painter(&caption.image);
    painter.fillRect(caption.image.rect(), QColor(0, 0, 0, 128));
    const QColor shadedPage = caption.image.pixelColor(1000, 500);
    painter.fillRect(QRect(560, 380, 640, 80), shadedPage);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString label = QStringLiteral("Uploading to ");
    const QString secret = QStringLiteral("alice.smith@example.org");
    const QPointF at(600, 426);
    painter.drawText(at, label + secret);
    painter.end();
    const QFontMetricsF metrics(font, &caption.image);
    caption.values.push_back(metrics.tightBoundingRect(secret).translated(at.x() + metrics.horizontalAdvance(label), at.y()));
    const SensitiveContentDetector captionChanges(
        std::make_shared<ChangedRegionTextRecognizer>(std::make_shared<TesseractTextRecognizer>()));
    for (const SettingsScreen& screen : {scrolledPage(0), caption}) {
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(captionChanges, whole, screen));
    }

    // Begun under a dialog, whose shade then lifts: the page is read as it is shown.
    const SensitiveContentDetector liftedChanges(
        std::make_shared<ChangedRegionTextRecognizer>(std::make_shared<TesseractTextRecognizer>()));
    for (const SettingsScreen& screen : {dialogOver(scrolledPage(0)), scrolledPage(0)}) {
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(liftedChanges, whole, screen));
    }
}

// A form whose label stands well apart from its field: a secret typed into the empty field is read
// with its label, as reading the whole screen reads it, and proposed.
TEST(SensitiveContentDetectorIntegration, ASecretTypedIntoAnEmptyFieldIsReadWithItsLabel)
{
    const auto form = [](const QString& typed) {
        SettingsScreen screen{QImage(900, 300, QImage::Format_RGB32), {}};
        screen.image.fill(QColor(246, 245, 244));
        QPainter painter(&screen.image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &screen.image);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(QPointF(40, 118), QStringLiteral("Password:"));
        painter.setPen(QColor(205, 199, 194));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(160, 100, 420, 26), 3, 3);
        painter.setPen(QColor(46, 52, 54));
        const QPointF at(168, 118);
        painter.drawText(at, typed);
        if (!typed.isEmpty())
            screen.values.push_back(metrics.tightBoundingRect(typed).translated(at));
        return screen;
    };
    const SensitiveContentDetector whole(std::make_shared<TesseractTextRecognizer>());
    const SensitiveContentDetector changes(
        std::make_shared<ChangedRegionTextRecognizer>(std::make_shared<TesseractTextRecognizer>()));
    for (const QString& typed : {QString(), QStringLiteral("Tr0ub4dor3x")}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_NO_FATAL_FAILURE(expectSameProposals(changes, whole, form(typed)));
    }
}

// A form's fields at the sizes of controls' text, which is where a user types a secret: what the
// rules match is read and covered however small the text is.
TEST(SensitiveContentDetectorIntegration, CoversWhatIsTypedIntoFieldsAtTheSizeOfControlsText)
{
    const QStringList labels{"Name:", "Card:", "E-mail:"};
    const QStringList typed{"api-key=qx7secretname9931", "4111 1111 1111 1111", "jane.doe@example.com"};
    for (const int textSize : {11, 12, 13}) {
        SCOPED_TRACE(textSize);
        QImage form(720, 420, QImage::Format_RGB32);
        form.fill(QColor(239, 239, 239));
        QPainter painter(&form);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(textSize);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &form);
        std::vector<QRectF> secrets;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const double top = 118 + 28 * double(i);
            const QPointF baseline(82, top + 15);
            painter.fillRect(QRectF(79, top, 631, 22), Qt::white);
            painter.setPen(QColor(30, 30, 30));
            painter.drawText(QPointF(12, baseline.y()), labels[i]);
            painter.drawText(baseline, typed[i]);
            secrets.push_back(metrics.tightBoundingRect(typed[i]).translated(baseline));
        }
        painter.end();

        const std::vector<QRectF> regions = SensitiveContentDetector().detect(*imagePNG(form), {}).result();

        for (const QRectF& secret : secrets) {
            EXPECT_TRUE(std::any_of(regions.begin(), regions.end(), [&](const QRectF& r) { return r.contains(secret); }))
                << "not covered: " << testing::PrintToString(secret);
        }
        for (const QRectF& region : regions)
            EXPECT_GT(region.left(), 60) << "the labels stay: " << testing::PrintToString(region);
    }
}

// Tokens, keys and card numbers at the sizes screens draw text in, from controls' 11 pixels to a
// heading's 34, dark on light and light on dark (a dark theme, a selected row): each is found and
// covered. (Enlarged, 34-pixel text read "ghp_" as "9hp_" and "api_key" as "api_ key". White text of
// 11 pixels on a selection's blue is misread.) Light text is read by the engine's own second,
// inverted reading of the lines it doubts.
TEST(SensitiveContentDetectorIntegration, FindsTokensKeysAndCardNumbersInSmallAndLargeTextOfEveryTheme)
{
    const std::vector<std::pair<QString, QString>> rows{{"key ", "ghp_Q7fT2mXw9LpA3nR8zK"},
                                                        {"api_key=", "qx7secretname9931"},
                                                        {"Card ", "4111 1111 1111 1111"},
                                                        {"token ", "glpat-xY3kLm9PqR2sT7vW1"},
                                                        {"Signed in as ", "jane.doe@example.com"}};
    struct Theme {
        const char* name;
        QColor background;
        QColor text;
        std::vector<int> textSizes;
    };
    const std::vector<Theme> themes{{"light", QColor(246, 246, 246), QColor(30, 30, 30), {11, 13, 20, 34}},
                                    {"dark", QColor(36, 36, 38), QColor(222, 222, 222), {11, 13, 20, 34}},
                                    {"selected", QColor(53, 132, 228), Qt::white, {13, 20, 34}}};
    for (const auto& [name, background, text, textSizes] : themes) {
        for (const int textSize : textSizes) {
            SCOPED_TRACE(testing::Message() << name << " " << textSize);
            QImage page(1100, 80 + 5 * 2 * textSize, QImage::Format_RGB32);
            page.fill(background);
            QPainter painter(&page);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(textSize);
            painter.setFont(font);
            painter.setPen(text);
            const QFontMetricsF metrics(font, &page);
            std::vector<QRectF> secrets;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto& [label, secret] = rows[i];
                const QPointF baseline(24, 40 + 2.0 * textSize * double(i + 1));
                painter.drawText(baseline, label + secret);
                secrets.push_back(metrics.tightBoundingRect(secret).translated(
                    baseline.x() + metrics.horizontalAdvance(label), baseline.y()));
            }
            painter.end();

            const std::vector<QRectF> regions = SensitiveContentDetector().detect(*imagePNG(page), {}).result();

            for (std::size_t i = 0; i < secrets.size(); ++i) {
                const QRectF inside = secrets[i].adjusted(1, 1, -1, -1);
                EXPECT_TRUE(
                    std::any_of(regions.begin(), regions.end(), [&](const QRectF& r) { return r.contains(inside); }))
                    << "not covered: " << rows[i].second.toStdString();
            }
        }
    }
}

// A program that quits does not wait for the page being read: the recognition under way ends
// early, with an error, once its thread's pool is stopped, and its future is cancelled.
TEST(SensitiveContentDetectorIntegration, ARecognitionUnderWayEndsWhenItsPoolIsStopped)
{
    QImage page(1920, 1080, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    for (int row = 0; row < 40; ++row)
        painter.drawText(40, 30 + row * 26, QStringLiteral("Row %1 of a page with enough words to read for a while").arg(row));
    painter.end();

    BackgroundThreadPool pool(1);
    std::latch begun(1);
    bool cutShort = false;
    QFuture<std::vector<RecognizedLine>> reading = pool.run([&] {
        begun.count_down();
        try {
            return TextRecognizer::platformDefault()->recognize(page);
        } catch (const TextRecognitionError&) {
            cutShort = true;
            throw;
        }
    });
    begun.wait();
    pool.stop();
    ASSERT_TRUE(reading.isFinished());
    EXPECT_TRUE(cutShort);
    EXPECT_TRUE(BackgroundThreadPool::wasStopped(reading));
}

} // namespace
