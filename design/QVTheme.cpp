#include "QVTheme.h"

#include "QVColor.h"
#include "QVFont.h"
#include "linux/PortalColorScheme.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QThread>
#include <QToolTip>
#include <QWidget>

namespace qv {
namespace {

const char* const appearanceProperty = "qvAppearance";

// The Qt palette of the windows, one row per role: standard controls (line edits, lists, check
// boxes, menus, tool tips) draw with these.
struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QVDynamicColor color;
};

constexpr PaletteEntry paletteTable[] = {
    {QPalette::All, QPalette::Window, QVColor::canvas},
    {QPalette::All, QPalette::WindowText, QVColor::text},
    {QPalette::All, QPalette::Base, QVColor::card},
    {QPalette::All, QPalette::AlternateBase, QVColor::canvas},
    {QPalette::All, QPalette::Text, QVColor::text},
    {QPalette::All, QPalette::PlaceholderText, QVColor::textMuted},
    {QPalette::All, QPalette::Button, QVColor::card},
    {QPalette::All, QPalette::ButtonText, QVColor::text},
    {QPalette::All, QPalette::BrightText, QVColor::onAction},
    {QPalette::All, QPalette::Light, QVColor::card},
    {QPalette::All, QPalette::Midlight, QVColor::well},
    {QPalette::All, QPalette::Mid, QVColor::borderStrong},
    {QPalette::All, QPalette::Dark, QVColor::borderStrong},
    {QPalette::All, QPalette::Highlight, QVColor::action},
    {QPalette::All, QPalette::HighlightedText, QVColor::onAction},
    {QPalette::All, QPalette::Link, QVColor::action},
    {QPalette::All, QPalette::LinkVisited, QVColor::actionPressed},
    {QPalette::All, QPalette::ToolTipBase, QVColor::toolTip},
    {QPalette::All, QPalette::ToolTipText, QVColor::onAction},
    {QPalette::Disabled, QPalette::WindowText, QVColor::textMuted},
    {QPalette::Disabled, QPalette::Text, QVColor::textMuted},
    {QPalette::Disabled, QPalette::ButtonText, QVColor::textMuted},
    {QPalette::Disabled, QPalette::Highlight, QVColor::well},
    {QPalette::Disabled, QPalette::HighlightedText, QVColor::textMuted},
};

QVAppearance appearanceOfPalette(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? QVAppearance::dark : QVAppearance::light;
}

QPointer<QVTheme> sharedTheme;

} // namespace

QVTheme::QVTheme(QObject* parent)
    : QObject(parent)
{
}

QVTheme& QVTheme::shared()
{
    Q_ASSERT(qApp && QThread::currentThread() == qApp->thread());
    if (!sharedTheme)
        sharedTheme = new QVTheme(qApp);
    return *sharedTheme;
}

void QVTheme::install(const QDBusConnection& bus)
{
    if (m_installed)
        return;
    m_installed = true;
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setFont(QVFont::nav());
    m_portal = new PortalColorScheme(bus, this);
    connect(m_portal, &PortalColorScheme::preferenceChanged, this, &QVTheme::update);
    m_applied = appearance();
    QApplication::setPalette(palette(m_applied));
    QToolTip::setPalette(palette(m_applied));
}

QVAppearance QVTheme::desktopAppearance() const
{
    if (m_portal && m_portal->preference())
        return *m_portal->preference();
    return QVAppearance::light;
}

QVAppearance QVTheme::appearance() const
{
    return m_forced.value_or(desktopAppearance());
}

void QVTheme::setForcedAppearance(std::optional<QVAppearance> appearance)
{
    m_forced = appearance;
    update();
}

void QVTheme::update()
{
    const QVAppearance now = appearance();
    if (now == m_applied)
        return;
    m_applied = now;
    if (m_installed) {
        QApplication::setPalette(palette(now));
        QToolTip::setPalette(palette(now));
    } else {
        // Without our palette, widgets of the design system still repaint in the new look.
        for (QWidget* widget : QApplication::allWidgets())
            widget->update();
    }
    Q_EMIT appearanceChanged(now);
}

QPalette QVTheme::palette(QVAppearance appearance)
{
    QPalette palette;
    for (const PaletteEntry& entry : paletteTable)
        palette.setColor(entry.group, entry.role, entry.color.resolve(appearance));
    return palette;
}

QVAppearance QVTheme::appearanceOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant given = w->property(appearanceProperty);
        if (given.isValid())
            return given.toInt() == int(QVAppearance::dark) ? QVAppearance::dark : QVAppearance::light;
    }
    return sharedTheme ? sharedTheme->appearance() : appearanceOfPalette(QGuiApplication::palette());
}

void QVTheme::setAppearance(QWidget* widget, QVAppearance appearance)
{
    widget->setProperty(appearanceProperty, int(appearance));
    widget->setPalette(palette(appearance));
}

} // namespace qv
