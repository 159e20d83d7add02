#pragma once

#include "CaptureSession.h"
#include "ExportPlan.h"
#include "FileSystem.h"
#include "SessionStore.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>


namespace qv::test {

inline QUuid exportID(int number)
{
    return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

inline CaptureStep captured(int number, QString title, QString caption = {})
{
    return {.id = exportID(number), .kind = ActionKind::click, .title = std::move(title),
            .caption = std::move(caption), .isFramed = false, .showsClickHighlight = false};
}

inline CaptureStep textBlock(int number, ActionKind kind, QString title, QString caption = {})
{
    return CaptureStep::textBlock(kind, std::move(title), std::move(caption), exportID(number));
}

// A screenshot with flat areas and edges, as screens look.
inline QImage screenshot(int width, int height, QColor tint = QColor(225, 230, 240))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    for (int y = 0; y < height; y += 40)
        painter.fillRect(0, y, width, 20, tint);
    return image;
}

// A tiny picture for brand logos.
inline QByteArray logoPNG()
{
    QImage logo(4, 2, QImage::Format_ARGB32);
    logo.fill(QColor(10, 132, 255, 200));
    return *ExportPlan::encodePNG(logo);
}

// A library in a temporary folder of the isolated home, and a folder to export into.
class ExportTest : public ::testing::Test {
protected:
    ExportTest()
    {
        session.id = exportID(1);
        session.name = QStringLiteral("Guide");
        session.createdAt = QDateTime(QDate(2026, 3, 9), QTime(12, 0), QTimeZone::utc());
        session.sourceLanguage = QStringLiteral("en");
    }

    // Gives the step at `index` a stored screenshot.
    void giveScreenshot(std::size_t index, const QImage& image, int ordinal)
    {
        QDir().mkpath(store.imagesDirectory(session.id));
        const std::optional<QByteArray> png = ExportPlan::encodePNG(image);
        session.steps.at(index).screenshotFile = store.writeScreenshot(*png, session.id, ordinal);
    }

    QString exportPath(const QString& name) const { return m_exports.path() + u'/' + name; }

    // Every entry of the export folder, hidden ones included, sorted.
    QStringList exportEntries(const QString& relative = {}) const
    {
        QStringList names = FileSystem::entryNames(m_exports.path() + (relative.isEmpty() ? QString() : u'/' + relative))
                                .value_or(QStringList());
        names.sort();
        return names;
    }

    PinnedTimeZone m_timeZone{"UTC0"};
    QTemporaryDir m_library{isolatedHome() + QStringLiteral("/library-XXXXXX")};
    QTemporaryDir m_exports{isolatedHome() + QStringLiteral("/exports-XXXXXX")};
    SessionStore store{m_library.path()};
    CaptureSession session;
};

} // namespace qv::test
