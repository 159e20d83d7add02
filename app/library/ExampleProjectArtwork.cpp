#include "ExampleProjectArtwork.h"

#include "QVLocalized.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace qv::ExampleProjectArtwork {

namespace {

// The drawing is laid out with the origin at the bottom left, y upwards; every rectangle is turned
// into the picture's own top-left coordinates where it is drawn.
QRectF flipped(double x, double y, double width, double height)
{
    return QRectF(x, pixelHeight - y - height, width, height);
}

QColor gray(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, double level)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(gray(level));
    painter.drawRoundedRect(rect, radius, radius);
}

void drawText(QPainter& painter, const QString& text, const QRectF& rect, double pixelSize, double level)
{
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(gray(level));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

struct RowShape {
    QRectF row;
    QRectF bar;
};

const std::array<RowShape, 5>& sidebarRows()
{
    static const std::array<RowShape, 5> rows{{
        {flipped(20, 752, 180, 42), flipped(38, 769, 72, 9)},
        {flipped(20, 694, 180, 42), flipped(38, 711, 86, 9)},
        {flipped(20, 636, 180, 42), flipped(38, 653, 100, 9)},
        {flipped(20, 578, 180, 42), flipped(38, 595, 114, 9)},
        {flipped(20, 520, 180, 42), flipped(38, 537, 128, 9)},
    }};
    return rows;
}

const std::array<RowShape, 4>& contentRows()
{
    static const std::array<RowShape, 4> rows{{
        {flipped(292, 608, 730, 62), flipped(320, 639, 320, 11)},
        {flipped(292, 516, 730, 62), flipped(320, 547, 375, 11)},
        {flipped(292, 424, 730, 62), flipped(320, 455, 430, 11)},
        {flipped(292, 332, 730, 62), flipped(320, 363, 485, 11)},
    }};
    return rows;
}

void draw(QPainter& painter, int step)
{
    painter.fillRect(flipped(0, 0, 1440, 900), gray(0.075));
    fillRounded(painter, flipped(0, 830, 1440, 70), 5, 0.12);
    fillRounded(painter, flipped(0, 0, 220, 830), 5, 0.10);
    fillRounded(painter, flipped(250, 88, 1150, 700), 5, 0.105);
    // A one-pixel line centred on the edge, as the rounded outline of the panel.
    painter.setPen(QPen(gray(0.22), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(flipped(250, 88, 1150, 700), 6, 6);

    drawText(painter, QVLocalized(QStringLiteral("exampleProject.artwork.title")), flipped(34, 848, 650, 32), 22, 0.93);
    const QString titleKey = QStringLiteral("exampleProject.step.%1.title").arg(step + 1);
    drawText(painter, QVLocalized(titleKey), flipped(286, 714, 820, 42), 27, 0.92);

    const int highlightedSidebarRow = std::min(step + 1, 4);
    for (int row = 0; row < int(sidebarRows().size()); ++row) {
        const bool highlighted = row == highlightedSidebarRow;
        fillRounded(painter, sidebarRows()[row].row, 5, highlighted ? 0.2 : 0.13);
        fillRounded(painter, sidebarRows()[row].bar, 5, highlighted ? 0.72 : 0.36);
    }
    for (int row = 0; row < int(contentRows().size()); ++row) {
        const bool active = row == step;
        fillRounded(painter, contentRows()[row].row, 5, active ? 0.2 : 0.145);
        fillRounded(painter, contentRows()[row].bar, 5, active ? 0.78 : 0.42);
    }

    fillRounded(painter, flipped(1082, 340, 270, 330), 5, 0.135);
    const std::array<double, 5> lineY{624, 579, 534, 489, 444};
    for (int line = 0; line < int(lineY.size()); ++line)
        fillRounded(painter, flipped(1110, lineY[line], 188, 10), 5, line == step ? 0.7 : 0.38);

    fillRounded(painter, flipped(1120, 134, 214, 48), 5, 0.32);

    // The typing step has no ring; the two clicks have one on their recorded action points.
    std::optional<QPointF> ring;
    if (step == 0)
        ring = QPointF(272, 154);
    else if (step == 2)
        ring = QPointF(1190, 790);
    if (ring) {
        painter.setPen(QPen(QColor::fromRgbF(0.925f, 0.17f, 0.08f), 5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(*ring, 20, 20);
    }
}

} // namespace

QString ArtworkError::errorDescription() const
{
    return QVLocalized(QStringLiteral("exampleProject.error.artwork"));
}

QByteArray png(int step)
{
    QImage bitmap(pixelWidth, pixelHeight, QImage::Format_ARGB32);
    if (bitmap.isNull())
        throw ArtworkError();
    {
        QPainter painter;
        if (!painter.begin(&bitmap))
            throw ArtworkError();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter, step);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG") || data.isEmpty())
        throw ArtworkError();
    return data;
}

} // namespace qv::ExampleProjectArtwork
