// One step's screenshot as a capture takes it: grab the whole 1920x1080 display, encode it as PNG
// and write it atomically into the session. Needs an X display (run it inside
// scripts/headless-desktop.sh); the screen shows an application window as busy as real ones (text,
// icons, a list, a table, a photo) so that the encoder has real work.
#include "AtomicFile.h"
#include "BenchmarkMain.h"
#include "ScreenCapturer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <xcb/xcb.h>

#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace qv;

// An application window on a desktop: a gradient wallpaper, window chrome, a toolbar of icons, a
// sidebar list, paragraphs of anti-aliased text, a table and a photo with grain.
QImage applicationScreen(QSize size)
{
    QImage screen(size, QImage::Format_RGB32);
    std::mt19937 random(7);
    const QStringList words =
        QStringLiteral("the of a to in settings open file edit view window help save export guide step click select "
                       "choose button menu toolbar document page layout image picture text format style colour brand "
                       "name caption title account profile")
            .split(' ');
    const auto sentence = [&](int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked << words[int(random() % words.size())];
        return picked.join(' ');
    };
    const QRect window(90, 50, size.width() - 180, size.height() - 110);
    const QRect sidebar(window.left(), window.top() + 90, 300, window.height() - 90);
    const int textLeft = sidebar.right() + 40;
    {
        QPainter painter(&screen);
        QLinearGradient wallpaper(0, 0, size.width(), size.height());
        wallpaper.setColorAt(0, QColor(38, 70, 120));
        wallpaper.setColorAt(1, QColor(140, 60, 110));
        painter.fillRect(screen.rect(), wallpaper);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        painter.drawRoundedRect(window.adjusted(-6, -4, 6, 10), 12, 12);
        painter.setBrush(QColor(250, 250, 252));
        painter.drawRoundedRect(window, 10, 10);
        painter.fillRect(QRect(window.left(), window.top() + 10, window.width(), 80), QColor(236, 238, 242));
        QFont font(QStringLiteral("DejaVu Sans"), 10);
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 48));
        painter.drawText(QRect(window.left(), window.top() + 8, window.width(), 24), Qt::AlignCenter, sentence(4));
        for (int i = 0; i < 18; ++i) {
            QLinearGradient icon(0, window.top() + 40, 0, window.top() + 76);
            icon.setColorAt(0, QColor::fromHsv(int(random() % 360), 160, 230));
            icon.setColorAt(1, QColor::fromHsv(int(random() % 360), 200, 170));
            painter.setBrush(icon);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRect(window.left() + 20 + i * 52, window.top() + 42, 34, 34), 8, 8);
        }
        painter.fillRect(sidebar, QColor(242, 243, 246));
        for (int row = 0; row < 30; ++row) {
            const QRect line(sidebar.left() + 16, sidebar.top() + 12 + row * 28, sidebar.width() - 32, 24);
            if (row == 4)
                painter.fillRect(line.adjusted(-8, 0, 8, 0), QColor(60, 120, 220));
            painter.setPen(row == 4 ? QColor(Qt::white) : QColor(60, 60, 70));
            painter.drawText(line, Qt::AlignVCenter, sentence(2 + int(random() % 3)));
        }
        int y = sidebar.top() + 30;
        painter.setPen(QColor(40, 40, 48));
        for (int paragraph = 0; paragraph < 5; ++paragraph) {
            font.setPointSize(paragraph == 0 ? 16 : 11);
            font.setBold(paragraph == 0);
            painter.setFont(font);
            for (int line = 0; line < (paragraph == 0 ? 1 : 5); ++line) {
                painter.drawText(QPoint(textLeft, y), sentence(paragraph == 0 ? 5 : 14 + int(random() % 6)));
                y += paragraph == 0 ? 40 : 22;
            }
            y += 14;
        }
        font.setPointSize(10);
        font.setBold(false);
        painter.setFont(font);
        for (int row = 0; row < 9; ++row) {
            for (int column = 0; column < 4; ++column) {
                const QRect cell(textLeft + column * 180, y + row * 26, 180, 26);
                painter.fillRect(cell, row % 2 ? QColor(246, 247, 250) : QColor(255, 255, 255));
                painter.setPen(QColor(220, 222, 228));
                painter.drawRect(cell);
                painter.setPen(QColor(50, 50, 60));
                painter.drawText(cell.adjusted(8, 0, -8, 0), Qt::AlignVCenter, sentence(2));
            }
        }
    }
    const QRect photo(textLeft + 760, sidebar.top() + 300, 520, 380);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(screen.scanLine(photo.top() + y)) + photo.left();
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int(random() % 13) - 6;
            line[x] = qRgb(std::clamp(90 + x / 4 + grain, 0, 255), std::clamp(140 + y / 5 + grain, 0, 255),
                           std::clamp(200 - x / 6 + grain, 0, 255));
        }
    }
    return screen;
}

// Shows the application screen on the root window, under every window.
void paintScreen(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QImage picture = applicationScreen(QSize(screen->width_in_pixels, screen->height_in_pixels));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, nullptr);
    // In bands that fit one request.
    const int bandRows =
        std::max<int>(1, int(xcb_get_maximum_request_length(connection) * 4 / 2 / picture.bytesPerLine()));
    for (int top = 0; top < picture.height(); top += bandRows) {
        const int rows = std::min(bandRows, picture.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, gc, uint16_t(picture.width()),
                      uint16_t(rows), 0, int16_t(top), 0, screen->root_depth, uint32_t(picture.bytesPerLine() * rows),
                      picture.constScanLine(top));
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The size of a picture as PNG written the plain fast way, for comparison: zlib's fastest level,
// no row filters, three bytes a pixel, plus the signature and chunks around the data.
double plainFastPNGBytes(const QImage& picture)
{
    std::vector<Bytef> rows;
    rows.reserve(std::size_t(picture.height()) * std::size_t(1 + picture.width() * 3));
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(0);
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            rows.insert(rows.end(), {Bytef(qRed(line[x])), Bytef(qGreen(line[x])), Bytef(qBlue(line[x]))});
    }
    std::vector<Bytef> deflated(compressBound(uLong(rows.size())));
    uLongf size = uLongf(deflated.size());
    compress2(deflated.data(), &size, rows.data(), uLong(rows.size()), 1);
    constexpr double framing = 8 + 25 + 12 + 12; // signature, IHDR, IDAT's frame, IEND
    return double(size) + framing;
}

// Paints the screen; false (and the benchmark skipped) without a display.
bool busyScreen(benchmark::State& state)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = !xcb_connection_has_error(connection);
    if (connected)
        paintScreen(connection);
    else
        state.SkipWithError("no X display: run inside scripts/headless-desktop.sh");
    xcb_disconnect(connection);
    return connected;
}

void BM_ScreenshotGrabEncodeWrite(benchmark::State& state)
{
    if (!busyScreen(state))
        return;
    QTemporaryDir folder;
    ScreenCapturer capturer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const CapturedFrame frame = capturer.capture({960, 540}, std::nullopt);
        const QByteArray png = ScreenCapturer::pngData(frame.image);
        AtomicFile::write(folder.filePath("step-0001.png"), png);
        bytes = std::size_t(png.size());
    }
    state.counters["png_bytes"] = double(bytes);
    state.counters["plain_fast_png_bytes"] = plainFastPNGBytes(capturer.capture({960, 540}, std::nullopt).image);
}
// CPU time counts every thread of the process.
BENCHMARK(BM_ScreenshotGrabEncodeWrite)->Unit(benchmark::kMillisecond)->MinTime(3)->MeasureProcessCPUTime();

// The three parts on their own.
void BM_ScreenshotParts(benchmark::State& state)
{
    if (!busyScreen(state))
        return;
    QTemporaryDir folder;
    ScreenCapturer capturer;
    const QImage image = capturer.capture({960, 540}, std::nullopt).image;
    const QByteArray png = ScreenCapturer::pngData(image);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(capturer.capture({960, 540}, std::nullopt));
            break;
        case 1:
            benchmark::DoNotOptimize(ScreenCapturer::pngData(image));
            break;
        default:
            AtomicFile::write(folder.filePath("step-0001.png"), png);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "grab" : state.range(0) == 1 ? "encode" : "atomic write");
}
BENCHMARK(BM_ScreenshotParts)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime();

} // namespace

QV_GUI_BENCHMARK_MAIN()
