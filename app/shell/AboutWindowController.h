#pragma once

#include "QVAbstractButton.h"
#include "QVSurface.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace qv {

// The About window: the program's icon, name, version and build, a short introduction, links to the
// maker's site, privacy policy and terms, and the copyright line, on a borderless card with its own
// close button that is moved by dragging its background.
class AboutWindow : public QVSurface {
    Q_OBJECT

public:
    static constexpr QSize contentSize{460, 500};
    static inline const QUrl websiteURL{QStringLiteral("https://quillora.app")};
    static inline const QUrl privacyURL{QStringLiteral("https://quillora.app/privacy")};
    static inline const QUrl termsURL{QStringLiteral("https://quillora.app/terms")};

    // `openURL` opens a link's address with the desktop's default handler.
    explicit AboutWindow(std::function<void(const QUrl&)> openURL, QWidget* parent = nullptr);

    // The version and build of this program, "-" when the build does not say.
    static QString version();
    static QString build();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPointF m_dragOffset;
    bool m_dragging = false;
};

// One row of the About window's link card: a symbol, a title, an optional detail and an arrow;
// highlighted while the pointer is over it.
class AboutLinkRow : public QVAbstractButton {
    Q_OBJECT

public:
    AboutLinkRow(const QString& title, const QString& detail, const QString& symbol, const QUrl& url,
                 QWidget* parent = nullptr);

    const QUrl& url() const { return m_url; }
    bool isHovering() const { return isHovered(); }
    QSize sizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    QString m_detail;
    QString m_symbol;
    QUrl m_url;
};

// Shows the one About window: made on the first show, brought forward while open, let go when it
// closes (the next show makes a fresh one, centred again).
class AboutWindowController : public QObject {
    Q_OBJECT

public:
    explicit AboutWindowController(std::function<void(const QUrl&)> openURL = {}, QObject* parent = nullptr);
    ~AboutWindowController() override;

    void show();
    AboutWindow* window() const { return m_window; }

private:
    std::function<void(const QUrl&)> m_openURL;
    QPointer<AboutWindow> m_window;
};

} // namespace qv
