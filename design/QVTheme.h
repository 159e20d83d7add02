#pragma once

#include "QVAppearance.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <optional>

class QWidget;

namespace qv {

class PortalColorScheme;

// Which look (light or dark) is in effect, for the application and for parts of its widget tree.
//
// The application's look is the forced one when something forces one (tests and pictures do),
// else the desktop's choice: the freedesktop appearance setting read over the desktop portal and
// followed while the program runs; light where the desktop states no preference, as GNOME and KDE
// programs do. A part of the widget tree can be given a look of its own (previews, the gallery of
// windows): every design-system colour drawn inside it resolves against that look.
//
// At launch the shell makes the application draw with the design system in the desktop's look:
//
//     QVTheme::shared().install();
//
// Widgets that paint themselves resolve colour tokens against QVTheme::appearanceOf(this) (what
// QVDynamicColor::resolve(widget) does) and repaint on QEvent::PaletteChange.
//
// GUI thread only.
class QVTheme : public QObject {
    Q_OBJECT

public:
    // The one theme of the application; needs a QApplication.
    static QVTheme& shared();

    // Makes the whole application draw with the design system: the Fusion style, the palette of the
    // look in effect and the interface font, and from now on follows the desktop's choice over the
    // portal on `bus`. Calls after the first do nothing.
    void install(const QDBusConnection& bus = QDBusConnection::sessionBus());
    bool isInstalled() const { return m_installed; }

    // The application's look: the forced one, else the desktop's.
    QVAppearance appearance() const;
    // The look the desktop prefers; light without a preference or a portal.
    QVAppearance desktopAppearance() const;
    std::optional<QVAppearance> forcedAppearance() const { return m_forced; }
    // Forces a look on the whole application (every window, open or opened later), or with
    // nullopt follows the desktop again.
    void setForcedAppearance(std::optional<QVAppearance> appearance);

    // The Qt palette of a look, built from the colour tokens (windows and standard controls
    // such as line edits, lists and check boxes take their colours from it).
    static QPalette palette(QVAppearance appearance);

    // The look in effect where `widget` draws: the nearest look given to it or to an ancestor by
    // setAppearance, else the application's. A null widget gets the application's.
    static QVAppearance appearanceOf(const QWidget* widget);
    // Gives `widget` and everything inside it a look of its own, whatever the application's.
    static void setAppearance(QWidget* widget, QVAppearance appearance);

Q_SIGNALS:
    // The application's look changed.
    void appearanceChanged(QVAppearance appearance);

private:
    explicit QVTheme(QObject* parent);
    void update();

    bool m_installed = false;
    std::optional<QVAppearance> m_forced;
    PortalColorScheme* m_portal = nullptr;
    QVAppearance m_applied = QVAppearance::light;
};

} // namespace qv
