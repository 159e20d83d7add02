#pragma once

// Screens as users capture them, for benchmarks: a desktop with a photo for wallpaper and a window
// over it, either a widget-rich program (toolbar icons, a sidebar, buttons, sliders, a table of
// small text) or a text-heavy web page (paragraphs in English, Chinese and Japanese at several
// sizes, and a photo). Their PNG files, encoded as a capture encodes them, weigh 300-500 KB at
// 1920 x 1080, as real desktops' do; screens of flat colour and one font weigh a fifth of that and
// cost every stage that reads or compresses them less than users' screens do.
//
// A session's screens change as in a real one: one window for a dozen steps, in which the page
// scrolls, a dialog opens and fields are typed into, then the next window.
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace qv::bench {

enum class ScreenKind { widgets, webPage };

// What is on the screen: which window, how far its page is scrolled, whether a dialog is open and
// how many fields have been typed into.
struct Scene {
    ScreenKind kind = ScreenKind::webPage;
    int window = 0;
    int scroll = 0; // pixels
    bool dialog = false;
    int typedFields = 0;

    bool operator==(const Scene&) const = default;
};

// The scene of a session's step `step` (0-based): a new window every 12 steps, its kind alternating;
// within a window the page scrolls every third step, a dialog is open on every sixth and the
// fields fill one by one.
inline Scene sessionScene(int step, std::optional<ScreenKind> only = std::nullopt)
{
    const int window = step / 12;
    const int within = step % 12;
    return {.kind = only.value_or(window % 2 == 0 ? ScreenKind::webPage : ScreenKind::widgets),
            .window = window,
            .scroll = (within / 3) * 180,
            .dialog = within % 6 == 5,
            .typedFields = within % 3};
}

namespace screens {

// A small, fast, repeatable noise source.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
    int next(int amplitude) // -amplitude .. amplitude
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % std::uint32_t(2 * amplitude + 1)) - amplitude;
    }
};

// A photo-like picture: soft colour fields with a grain, as a camera's pictures are.
inline void photo(QImage& image, const QRect& area, int seed, int grain)
{
    Noise noise(std::uint32_t(seed) + 7);
    const QRect clipped = area.intersected(image.rect());
    const double w = std::max(1, area.width()), h = std::max(1, area.height());
    const double cx1 = 0.3 + 0.4 * ((seed * 37) % 10) / 10.0, cy1 = 0.35;
    const double cx2 = 0.75 - 0.3 * ((seed * 17) % 10) / 10.0, cy2 = 0.7;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y - area.top()) / h;
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const double u = (x - area.left()) / w;
            const double d1 = (u - cx1) * (u - cx1) + (v - cy1) * (v - cy1);
            const double d2 = (u - cx2) * (u - cx2) + (v - cy2) * (v - cy2);
            const double sun = std::exp(-d1 * 9), hill = std::exp(-d2 * 6);
            const double ripple = 0.5 + 0.5 * std::sin(u * 23 + v * 7 + seed);
            const int r = int(70 + 150 * sun + 30 * hill * ripple + 40 * v);
            const int g = int(110 + 90 * sun + 80 * hill + 20 * ripple * v);
            const int b = int(160 - 60 * sun + 40 * (1 - v) - 50 * hill);
            row[x] = qRgb(std::clamp(r + noise.next(grain), 0, 255), std::clamp(g + noise.next(grain), 0, 255),
                          std::clamp(b + noise.next(grain), 0, 255));
        }
    }
}

inline const QStringList& englishLines()
{
    static const QStringList lines{
        QStringLiteral("Before you publish, check that every step shows the control it names and nothing private."),
        QStringLiteral("The release notes list what changed since the last version, grouped by the part it touches."),
        QStringLiteral("Open Settings, choose Accounts and sign in with the address your team invited."),
        QStringLiteral("Exports keep the document's order: the cover, the sections, then each step with its picture."),
        QStringLiteral("A guide can be shared as one web page, as Markdown with a folder of pictures, or as a PDF."),
        QStringLiteral("When the network is slow the page loads its pictures last; the text is readable at once."),
    };
    return lines;
}

inline const QStringList& chineseLines()
{
    static const QStringList lines{
        QStringLiteral("发布之前，请确认每一步都显示了它所指的控件，并且没有任何私人信息。"),
        QStringLiteral("打开设置，选择账户，然后使用团队邀请的地址登录。导出时保留文档的顺序。"),
        QStringLiteral("网络较慢时页面最后加载图片，文字可以立即阅读。指南可以作为网页分享。"),
    };
    return lines;
}

inline const QStringList& japaneseLines()
{
    static const QStringList lines{
        QStringLiteral("公開する前に、各ステップが指しているコントロールを表示していることを確認してください。"),
        QStringLiteral("設定を開き、アカウントを選んで、チームから招待されたアドレスでサインインします。"),
        QStringLiteral("ネットワークが遅いときは画像を最後に読み込みます。文章はすぐに読めます。"),
    };
    return lines;
}

inline QFont font(const QString& family, int pixels, bool bold = false)
{
    QFont result(family);
    result.setPixelSize(pixels);
    result.setBold(bold);
    return result;
}

// Toolbar icons: small gradients and shapes in many colours.
inline void icon(QPainter& painter, const QRect& box, int n)
{
    const QColor base = QColor::fromHsv((n * 47) % 360, 150 + (n * 13) % 90, 200);
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, base.lighter(140));
    shade.setColorAt(1, base.darker(130));
    painter.setPen(base.darker(160));
    painter.setBrush(shade);
    if (n % 3 == 0)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 4, 4);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(box.left() + 6, box.center().y(), box.right() - 6, box.center().y() + (n % 2 ? 4 : -4));
}

inline void webPage(QPainter& painter, const QRect& page, const Scene& scene)
{
    const QString latin = QStringLiteral("DejaVu Sans");
    const QString cjk = QStringLiteral("WenQuanYi Micro Hei");
    const QString kana = QStringLiteral("IPAGothic");
    painter.fillRect(page, QColor(255, 255, 255));
    painter.save();
    painter.setClipRect(page);
    const int columnLeft = page.left() + 200;
    int y = page.top() + 40 - scene.scroll;
    int paragraph = scene.window * 5;
    while (y < page.bottom()) {
        const int kind = paragraph % 7;
        if (kind == 0) {
            painter.setFont(font(latin, 30, true));
            painter.setPen(QColor(20, 24, 32));
            painter.drawText(columnLeft, y + 30, QStringLiteral("Chapter %1: publishing a guide").arg(paragraph / 7 + 1));
            y += 56;
        } else if (kind == 3) {
            QImage picture(400, 180, QImage::Format_RGB32);
            QRect area(0, 0, 400, 180);
            photo(picture, area, paragraph, 3);
            painter.drawImage(columnLeft, y, picture);
            painter.setFont(font(latin, 12));
            painter.setPen(QColor(110, 110, 110));
            painter.drawText(columnLeft, y + 198, QStringLiteral("Figure %1. The team's office at dawn.").arg(paragraph));
            y += 220;
        } else {
            const QStringList& lines = kind == 2 ? chineseLines() : kind == 5 ? japaneseLines() : englishLines();
            const QString family = kind == 2 ? cjk : kind == 5 ? kana : latin;
            const int size = kind == 6 ? 13 : kind == 4 ? 17 : 15;
            painter.setFont(font(family, size));
            painter.setPen(QColor(40, 42, 48));
            for (int line = 0; line < 4; ++line) {
                painter.drawText(columnLeft, y + size + 4, lines[(paragraph + line) % lines.size()]);
                y += size + 16;
            }
            y += 18;
        }
        ++paragraph;
    }
    // The page's own sidebar of links.
    painter.setFont(font(latin, 13));
    painter.setPen(QColor(30, 90, 200));
    for (int i = 0; i < 24; ++i)
        painter.drawText(page.right() - 300, page.top() + 40 + i * 26 - scene.scroll / 3,
                         QStringLiteral("Related article %1").arg(scene.window * 24 + i));
    painter.restore();
}

inline void widgets(QPainter& painter, const QRect& page, const Scene& scene)
{
    const QString latin = QStringLiteral("DejaVu Sans");
    painter.fillRect(page, QColor(246, 245, 244));
    painter.save();
    painter.setClipRect(page);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = page.top() - scene.scroll;
    // Buttons, check boxes, sliders and progress bars.
    painter.setFont(font(latin, 13));
    const QStringList buttons{"Open", "Save", "Print", "Share", "Undo", "Redo", "Find", "Replace", "Settings",
                              "Import", "Export", "Help"};
    for (int i = 0; i < 12; ++i) {
        const QRect button(page.left() + 30 + (i % 4) * 130, top + 30 + (i / 4) * 44, 118, 32);
        QLinearGradient shade(button.topLeft(), button.bottomLeft());
        shade.setColorAt(0, QColor(252, 252, 252));
        shade.setColorAt(1, QColor(232, 231, 230));
        painter.setPen(QColor(200, 199, 196));
        painter.setBrush(shade);
        painter.drawRoundedRect(button, 5, 5);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(button, Qt::AlignCenter, buttons[i]);
    }
    for (int i = 0; i < 6; ++i) {
        const int y = top + 190 + i * 34;
        painter.setPen(QColor(160, 160, 160));
        painter.setBrush(i % 2 ? QColor(53, 132, 228) : Qt::white);
        painter.drawRoundedRect(QRect(page.left() + 30, y, 18, 18), 3, 3);
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(page.left() + 58, y + 14, QStringLiteral("Option %1 for window %2").arg(i + 1).arg(scene.window));
        const int length = 120 + (i * 53 + scene.window * 31) % 260;
        painter.fillRect(QRect(page.left() + 300, y + 7, 400, 5), QColor(210, 210, 210));
        painter.fillRect(QRect(page.left() + 300, y + 7, length, 5), QColor(53, 132, 228));
        painter.setBrush(Qt::white);
        painter.setPen(QColor(150, 150, 150));
        painter.drawEllipse(QPoint(page.left() + 300 + length, y + 9), 9, 9);
    }
    // A form whose fields are typed into.
    const QStringList labels{"Name:", "E-mail:", "Company:", "City:"};
    const QStringList values{"Jane Doe", "Release team", "Example Works", "Springfield"};
    for (int i = 0; i < 4; ++i) {
        const int y = top + 420 + i * 40;
        painter.setPen(QColor(46, 52, 54));
        painter.drawText(page.left() + 30, y + 18, labels[i]);
        painter.setPen(QColor(205, 199, 194));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRect(page.left() + 130, y, 420, 28), 3, 3);
        if (i < scene.typedFields) {
            painter.setPen(QColor(46, 52, 54));
            painter.drawText(page.left() + 138, y + 19, values[i]);
        }
    }
    // A table of small text.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect table(page.left() + 760, top + 30, page.width() - 800, 1400);
    painter.setFont(font(latin, 12));
    for (int row = 0; row < 52; ++row) {
        const int y = table.top() + row * 26;
        painter.fillRect(QRect(table.left(), y, table.width(), 26), row % 2 ? QColor(255, 255, 255) : QColor(242, 244, 248));
        painter.setPen(QColor(40, 40, 40));
        const int n = scene.window * 52 + row;
        painter.drawText(table.left() + 10, y + 18, QStringLiteral("report-%1.pdf").arg(n, 4, 10, QLatin1Char('0')));
        painter.drawText(table.left() + 260, y + 18, QStringLiteral("%1.%2 MB").arg(n % 97).arg(n % 10));
        painter.drawText(table.left() + 400, y + 18, QStringLiteral("2026-%1-%2 %3:%4")
                                                         .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                                         .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                                         .arg(n % 24, 2, 10, QLatin1Char('0'))
                                                         .arg(n * 7 % 60, 2, 10, QLatin1Char('0')));
        painter.drawText(table.left() + 620, y + 18, n % 3 ? QStringLiteral("Shared with the team") : QStringLiteral("Private"));
        icon(painter, QRect(table.right() - 40, y + 4, 18, 18), n);
    }
    painter.restore();
}

} // namespace screens

// The screen of a scene at `size` (drawn for 1920 x 1080 and scaled to other sizes' pixels).
inline QImage realScreen(const Scene& scene, QSize size = QSize(1920, 1080))
{
    QImage image(size, QImage::Format_RGB32);
    const double scale = size.width() / 1920.0;
    // The wallpaper: a photo with a light grain.
    screens::photo(image, image.rect(), 1000 + scene.window % 3, 0);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString latin = QStringLiteral("DejaVu Sans");
    // The desktop's panel.
    painter.fillRect(QRect(0, 0, 1920, 30), QColor(30, 30, 32));
    painter.setFont(screens::font(latin, 13, true));
    painter.setPen(Qt::white);
    painter.drawText(16, 20, QStringLiteral("Activities"));
    painter.drawText(900, 20, QStringLiteral("Tue 15 Dec  10:%1").arg(scene.window % 60, 2, 10, QLatin1Char('0')));
    // The window: title bar, toolbar of icons, sidebar, page.
    const QRect window(70, 56, 1780, 990);
    painter.fillRect(window.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 90));
    painter.fillRect(QRect(window.left(), window.top(), window.width(), 38), QColor(235, 235, 235));
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QRect(window.left(), window.top(), window.width(), 38), Qt::AlignCenter,
                     scene.kind == ScreenKind::webPage ? QStringLiteral("Publishing guides - Team wiki - Web Browser")
                                                       : QStringLiteral("Files and reports %1 - Widget Gallery").arg(scene.window));
    const QRect toolbar(window.left(), window.top() + 38, window.width(), 46);
    painter.fillRect(toolbar, QColor(246, 246, 246));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 14; ++i)
        screens::icon(painter, QRect(toolbar.left() + 12 + i * 40, toolbar.top() + 9, 28, 28), i + scene.window);
    painter.fillRect(QRect(toolbar.left() + 620, toolbar.top() + 9, 900, 28), Qt::white);
    painter.setFont(screens::font(latin, 14));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(toolbar.left() + 632, toolbar.top() + 28,
                     QStringLiteral("https://wiki.example.org/guides/publishing/%1?section=steps").arg(scene.window));
    const QRect sidebar(window.left(), toolbar.bottom() + 1, 240, window.bottom() - toolbar.bottom());
    painter.fillRect(sidebar, QColor(44, 46, 52));
    painter.setFont(screens::font(latin, 13));
    for (int i = 0; i < 30; ++i) {
        painter.setPen(i == scene.window % 30 ? QColor(255, 255, 255) : QColor(190, 194, 200));
        screens::icon(painter, QRect(sidebar.left() + 14, sidebar.top() + 14 + i * 30, 16, 16), i);
        painter.drawText(sidebar.left() + 40, sidebar.top() + 27 + i * 30, QStringLiteral("Folder %1").arg(i + 1));
    }
    const QRect page(sidebar.right() + 1, sidebar.top(), window.right() - sidebar.right(), sidebar.height());
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (scene.kind == ScreenKind::webPage)
        screens::webPage(painter, page, scene);
    else
        screens::widgets(painter, page, scene);
    if (scene.dialog) {
        const QRect dialog(page.center().x() - 300, page.center().y() - 160, 600, 320);
        painter.fillRect(page, QColor(0, 0, 0, 60));
        painter.fillRect(dialog, QColor(250, 250, 250));
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(screens::font(latin, 16, true));
        painter.drawText(dialog.left() + 24, dialog.top() + 40, QStringLiteral("Save changes to the document?"));
        painter.setFont(screens::font(latin, 13));
        painter.drawText(dialog.left() + 24, dialog.top() + 80, QStringLiteral("Your changes will be lost if you don't save them."));
        painter.drawText(dialog.left() + 24, dialog.top() + 104, QStringLiteral("保存しないと変更は失われます。"));
    }
    return image;
}

} // namespace qv::bench
