#include "QVSymbol.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPalette>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <QStandardPaths>
#include <QWidget>

#include <utility>

// Resources of a static library are registered by hand, outside any namespace.
static void registerSymbolResources()
{
    Q_INIT_RESOURCE(QVSymbols);
}

namespace qv::QVSymbol {
namespace {

// Calls its function whenever its widget's palette changes (the look in effect changed).
class LookFollower : public QObject {
public:
    LookFollower(QWidget* widget, std::function<void()> refresh)
        : QObject(widget)
        , m_refresh(std::move(refresh))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            m_refresh();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_refresh;
};

// Symbol name -> freedesktop icon name. Names that icon themes rarely have are the design system's
// own glyphs (design/symbols/), used when the theme has no icon of that name.
constexpr std::pair<const char*, const char*> symbolTable[] = {
    {"1.circle", "number-one-circle-symbolic"},
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.clockwise.circle.fill", "view-refresh-symbolic"},
    {"arrow.counterclockwise", "document-revert-symbolic"},
    {"arrow.counterclockwise.circle.fill", "document-revert-symbolic"},
    {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic"},
    {"arrow.up.arrow.down", "view-sort-descending-symbolic"},
    {"arrow.up.circle", "software-update-available-symbolic"},
    {"arrow.up.right", "arrow-up-right-symbolic"},
    {"arrow.uturn.backward", "edit-undo-symbolic"},
    {"arrow.uturn.forward", "edit-redo-symbolic"},
    {"bubble.left.and.bubble.right", "chat-message-new-symbolic"},
    {"camera.viewfinder", "camera-photo-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle", "emblem-default-symbolic"},
    {"checkmark.circle.fill", "emblem-default-symbolic"},
    {"checkmark.shield", "security-high-symbolic"},
    {"checkmark.shield.fill", "security-high-symbolic"},
    {"chevron.down", "go-down-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"chevron.up", "go-up-symbolic"},
    {"chevron.up.chevron.down", "pan-up-down-symbolic"},
    {"circle", "circle-outline-symbolic"},
    {"circle.dashed", "circle-dashed-symbolic"},
    {"clock", "preferences-system-time-symbolic"},
    {"crop", "crop-symbolic"},
    {"cursorarrow", "pointer-symbolic"},
    {"cursorarrow.click", "input-mouse-symbolic"},
    {"cursorarrow.click.2", "input-mouse-symbolic"},
    {"cursorarrow.click.badge.clock", "input-mouse-symbolic"},
    {"desktopcomputer", "computer-symbolic"},
    {"doc.richtext", "x-office-document-symbolic"},
    {"doc.text", "text-x-generic-symbolic"},
    {"doc.text.magnifyingglass", "edit-find-symbolic"},
    {"ellipsis", "view-more-horizontal-symbolic"},
    {"ellipsis.circle", "view-more-horizontal-symbolic"},
    {"exclamationmark.arrow.circlepath", "dialog-warning-symbolic"},
    {"exclamationmark.circle.fill", "dialog-error-symbolic"},
    {"exclamationmark.shield.fill", "security-low-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"eye", "view-reveal-symbolic"},
    {"eye.slash", "view-conceal-symbolic"},
    {"eye.slash.fill", "view-conceal-symbolic"},
    {"folder", "folder-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"globe", "web-browser-symbolic"},
    {"hand.raised", "preferences-system-privacy-symbolic"},
    {"hand.raised.square.on.square.fill", "preferences-system-privacy-symbolic"},
    {"highlighter", "highlighter-symbolic"},
    {"hourglass", "content-loading-symbolic"},
    {"info.circle", "help-about-symbolic"},
    {"internaldrive", "drive-harddisk-symbolic"},
    {"keyboard", "input-keyboard-symbolic"},
    {"list.bullet", "view-list-bullet-symbolic"},
    {"list.bullet.rectangle", "view-list-symbolic"},
    {"list.number", "view-list-ordered-symbolic"},
    {"lock.fill", "changes-prevent-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"network", "network-transmit-receive-symbolic"},
    {"pause.circle.fill", "media-playback-pause-symbolic"},
    {"pause.fill", "media-playback-pause-symbolic"},
    {"person.fill", "avatar-default-symbolic"},
    {"photo", "image-x-generic-symbolic"},
    {"photo.badge.arrow.down", "insert-image-symbolic"},
    {"photo.badge.exclamationmark", "dialog-warning-symbolic"},
    {"pin", "view-pin-symbolic"},
    {"pin.fill", "view-pin-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"play.rectangle.fill", "media-playback-start-symbolic"},
    {"plus", "list-add-symbolic"},
    {"plus.rectangle.on.rectangle", "window-new-symbolic"},
    {"point.topleft.down.curvedto.point.bottomright.up", "go-jump-symbolic"},
    {"questionmark", "dialog-question-symbolic"},
    {"record.circle", "media-record-symbolic"},
    {"record.circle.fill", "media-record-symbolic"},
    {"rectangle", "rectangle-symbolic"},
    {"rectangle.and.pencil.and.ellipsis", "document-edit-symbolic"},
    {"rectangle.compress.vertical", "view-continuous-symbolic"},
    {"rectangle.split.2x1", "view-dual-symbolic"},
    {"rectangle.stack", "view-paged-symbolic"},
    {"safari", "web-browser-symbolic"},
    {"seal", "seal-symbolic"},
    {"sparkles", "sparkles-symbolic"},
    {"sparkles.rectangle.stack.fill", "sparkles-symbolic"},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"square.and.arrow.up", "send-to-symbolic"},
    {"square.dashed", "square-dashed-symbolic"},
    {"square.grid.2x2", "view-grid-symbolic"},
    {"square.on.square", "edit-copy-symbolic"},
    {"stop.circle", "media-playback-stop-symbolic"},
    {"tag", "tag-symbolic"},
    {"tag.fill", "tag-symbolic"},
    {"text.alignleft", "format-justify-left-symbolic"},
    {"text.line.first.and.arrowtriangle.forward", "format-indent-more-symbolic"},
    {"text.quote", "format-text-plaintext-symbolic"},
    {"textformat", "format-text-rich-symbolic"},
    {"timeline.selection", "selection-mode-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"video", "camera-video-symbolic"},
    {"video.badge.waveform", "camera-video-symbolic"},
    {"video.fill", "camera-video-symbolic"},
    {"wifi.slash", "network-wireless-offline-symbolic"},
    {"wrench.and.screwdriver", "applications-engineering-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle.fill", "process-stop-symbolic"},
};

const QString placeholderGlyph = QStringLiteral("symbol-missing-symbolic");

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> names;
        for (const auto& [symbol, icon] : symbolTable)
            names.insert(QString::fromLatin1(symbol), QString::fromLatin1(icon));
        return names;
    }();
    return byName;
}

// Offscreen and bare X sessions name no icon theme and may not even look in the desktop's icon
// folders; the program's own dependency, Adwaita, stands in.
void prepareIconLookup()
{
    static const bool prepared = [] {
        registerSymbolResources();
        QStringList searchPaths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = data + QStringLiteral("/icons");
            if (!searchPaths.contains(icons))
                searchPaths.append(icons);
        }
        QIcon::setThemeSearchPaths(searchPaths);
        const QString theme = QIcon::themeName();
        if (theme.isEmpty() || theme == QLatin1String("hicolor"))
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(prepared);
}

QString ownGlyphPath(const QString& iconName)
{
    return QStringLiteral(":/qv/symbols/") + iconName + QStringLiteral(".svg");
}

// Whether the theme's icon draws a shape. Qt's SVG renderer skips masks and filters, so an icon
// built from them comes out as a box of one colour; it counts as missing.
bool themeIconDraws(const QString& iconName)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(iconName);
    if (found != known.constEnd())
        return *found;
    const QImage picture = QIcon::fromTheme(iconName).pixmap(QSize(32, 32)).toImage();
    bool draws = false;
    for (int y = 0; y < picture.height() && !draws; ++y)
        for (int x = 0; x < picture.width() && !draws; ++x)
            draws = qAlpha(picture.pixel(x, y)) != qAlpha(picture.pixel(0, 0));
    known.insert(iconName, draws);
    return draws;
}

} // namespace

QString iconName(const QString& symbol)
{
    return table().value(symbol);
}

QStringList symbols()
{
    QStringList names;
    for (const auto& row : symbolTable)
        names.append(QString::fromLatin1(row.first));
    return names;
}

Source source(const QString& symbol)
{
    prepareIconLookup();
    const QString name = iconName(symbol);
    if (name.isEmpty())
        return Source::placeholder;
    if (QIcon::hasThemeIcon(name) && themeIconDraws(name))
        return Source::iconTheme;
    return QFile::exists(ownGlyphPath(name)) ? Source::ownGlyph : Source::placeholder;
}

namespace {

// The symbol's picture as the icon theme or the glyphs have it, in their own colours.
QIcon sourceIcon(const QString& symbol)
{
    const QString name = iconName(symbol);
    switch (source(symbol)) {
    case Source::iconTheme:
        return QIcon::fromTheme(name);
    case Source::ownGlyph:
        return QIcon(ownGlyphPath(name));
    case Source::placeholder:
        break;
    }
    static QSet<QString> reported;
    if (!reported.contains(symbol)) {
        reported.insert(symbol);
        qWarning("No picture for the symbol \"%s\"; a placeholder is drawn", qPrintable(symbol));
    }
    return QIcon(ownGlyphPath(placeholderGlyph));
}

QImage tinted(const QIcon& icon, QSize pixels, const QColor& color)
{
    QImage image = icon.pixmap(pixels).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

// An icon of a symbol, drawn anew at whatever size it is asked for.
class SymbolEngine : public QIconEngine {
public:
    explicit SymbolEngine(QString symbol) : m_symbol(std::move(symbol)), m_source(sourceIcon(m_symbol)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

protected:
    QString m_symbol;
    QIcon m_source;
};

// Draws the symbol in the text colour of the application's palette at the moment it is drawn.
class TintedSymbolEngine final : public SymbolEngine {
public:
    using SymbolEngine::SymbolEngine;

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        const QColor color = mode == QIcon::Disabled ? palette.color(QPalette::Disabled, QPalette::WindowText)
            : mode == QIcon::Selected                ? palette.color(QPalette::HighlightedText)
                                                     : palette.color(QPalette::Active, QPalette::WindowText);
        return QPixmap::fromImage(tinted(m_source, size, color));
    }
    QIconEngine* clone() const override { return new TintedSymbolEngine(m_symbol); }
    QString key() const override { return QStringLiteral("qv-symbol"); }
};

// Draws the symbol for the desktop's panel: white on a dark rim.
class PanelSymbolEngine final : public SymbolEngine {
public:
    using SymbolEngine::SymbolEngine;

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const QImage rim = tinted(m_source, size, QColor::fromRgba(panelRimColor));
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        // The rim is the glyph's outline widened by about a sixteenth of the square on every side.
        const int width = qMax(1, qRound(qMin(size.width(), size.height()) / 16.0));
        for (int dx = -width; dx <= width; ++dx) {
            for (int dy = -width; dy <= width; ++dy) {
                if (dx * dx + dy * dy <= width * width)
                    painter.drawImage(QPoint(dx, dy), rim);
            }
        }
        painter.drawImage(QPoint(), tinted(m_source, size, QColor::fromRgba(panelGlyphColor)));
        painter.end();
        return QPixmap::fromImage(picture);
    }
    QIconEngine* clone() const override { return new PanelSymbolEngine(m_symbol); }
    QString key() const override { return QStringLiteral("qv-panel-symbol"); }
};

} // namespace

QIcon icon(const QString& symbol)
{
    return QIcon(new TintedSymbolEngine(symbol));
}

QIcon panelIcon(const QString& symbol)
{
    return QIcon(new PanelSymbolEngine(symbol));
}

double boxSide(double size)
{
    return size * 4.0 / 3.0;
}

QPixmap pixmap(const QString& symbol, double size, const QColor& color, double devicePixelRatio)
{
    const int pixels = qMax(1, qRound(boxSide(size) * devicePixelRatio));
    const QString key = QStringLiteral("qv-symbol:%1:%2:%3").arg(symbol).arg(pixels).arg(color.rgba());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) {
        picture.setDevicePixelRatio(devicePixelRatio);
        return picture;
    }
    // Symbols are single-colour: keep the icon's coverage, paint it in the colour asked for.
    picture = QPixmap::fromImage(tinted(sourceIcon(symbol), QSize(pixels, pixels), color));
    QPixmapCache::insert(key, picture);
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

void paint(QPainter& painter, const QRectF& box, const QString& symbol, double size, const QColor& color)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap picture = pixmap(symbol, size, color, ratio);
    const QSizeF drawn = QSizeF(picture.size()) / ratio;
    painter.drawPixmap(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture,
                       QRectF(picture.rect()));
}

QIcon icon(const QString& symbol, double size, QVDynamicColor color, const QWidget* widget)
{
    const double ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return QIcon(pixmap(symbol, size, color.resolve(widget), ratio));
}

void followLook(QWidget* widget, std::function<void()> refresh)
{
    refresh();
    new LookFollower(widget, std::move(refresh));
}

} // namespace qv::QVSymbol
