#pragma once

#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

// Reads exported PDFs back with the poppler tools, which know nothing of how they were written.
namespace qv::test::PDFReadBack {

inline bool available()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "pdfimages", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    }
    return true;
}

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60'000);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(u' ').toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// pdfinfo's value of `field` ("Pages", "Title", "MediaBox", ...) for `page` (0: the document's).
inline QString info(const QString& path, const QString& field, int page = 0)
{
    QStringList arguments{QStringLiteral("-box")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    const QString text = QString::fromUtf8(run(QStringLiteral("pdfinfo"), arguments << path));
    const QRegularExpression line(QStringLiteral("^(Page +\\d+ +)?") + QRegularExpression::escape(field)
                                      + QStringLiteral(":\\s*(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(2).trimmed();
}

inline int pageCount(const QString& path)
{
    return info(path, QStringLiteral("Pages")).toInt();
}

// The media box of `page` as "x0 y0 x1 y1", two decimals each.
inline QString mediaBox(const QString& path, int page)
{
    return info(path, QStringLiteral("MediaBox"), page).simplified();
}

// The text of one page (from 1) in the order it was drawn, lines as poppler finds them.
inline QString pageText(const QString& path, int page)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                  QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                  QStringLiteral("-")}));
}

inline QStringList pageTexts(const QString& path)
{
    QStringList texts;
    for (int page = 1, count = pageCount(path); page <= count; ++page)
        texts << pageText(path, page);
    return texts;
}

// pdffonts' lines, one per font, without the two header lines.
inline QStringList fonts(const QString& path)
{
    QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), {path})).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);
}

struct Word {
    int page = 0;
    QString text;
    QRectF bounds; // points from the top-left corner of the page
};

// Every word of the document as poppler finds it, page by page in reading order.
inline std::vector<Word> words(const QString& path)
{
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> result;
    int page = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        if (match.captured(5).isNull() && match.captured(1).isNull()) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        result.push_back({page, match.captured(5), QRectF(topLeft, bottomRight)});
    }
    return result;
}

struct EmbeddedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    int xPPI = 0; // pixels per inch as drawn on the page, rounded by pdfimages
};

// The pictures each page draws, soft masks left out.
inline std::vector<EmbeddedImage> images(const QString& path)
{
    std::vector<EmbeddedImage> result;
    const QStringList lines =
        QString::fromUtf8(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() >= 14 && fields[2] == u"image")
            result.push_back({fields[0].toInt(), fields[3].toInt(), fields[4].toInt(), fields[12].toInt()});
    }
    return result;
}

// The bounds, in points from the top-left corner of the page, of the pixels that `matches` within
// `region` (same units) of `page`, rendered at 10 pixels a point; none when nothing matches.
inline std::optional<QRectF> inkBounds(const QString& path, int page, const QRectF& region,
                                       const std::function<bool(QRgb)>& matches)
{
    constexpr int scale = 10;
    const QRect pixels(QPoint(int(region.x() * scale), int(region.y() * scale)),
                       QSize(int(region.width() * scale), int(region.height() * scale)));
    const QByteArray png = run(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(72 * scale),
                                QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                QStringLiteral("-x"), QString::number(pixels.x()), QStringLiteral("-y"),
                                QString::number(pixels.y()), QStringLiteral("-W"), QString::number(pixels.width()),
                                QStringLiteral("-H"), QString::number(pixels.height()), QStringLiteral("-singlefile"), path});
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(image.isNull());
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!matches(row[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return std::nullopt;
    return QRectF(double(pixels.x() + left) / scale, double(pixels.y() + top) / scale,
                  double(right - left + 1) / scale, double(bottom - top + 1) / scale);
}

} // namespace qv::test::PDFReadBack
