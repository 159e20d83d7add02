#pragma once

#include <QWidget>

#include <functional>

namespace qv {

// The application menu that the sidebar's settings button opens: the version line and six
// commands (settings, permissions, updates, feedback; the projects folder; about). A command only
// calls its function; the popover around it is the host's.
class AppMenuPanel : public QWidget {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> settings{};
        std::function<void()> permissions{};
        std::function<void()> checkForUpdates{};
        std::function<void()> feedback{};
        std::function<void()> revealProjects{};
        std::function<void()> about{};
    };

    AppMenuPanel(const QString& version, Commands commands, QWidget* parent = nullptr);

    // The panel's width for the widest of its command titles, measured in the interface font at
    // 12.5 points: that width rounded up to a whole point plus 90, at least 220 and at most 360.
    static int panelWidth(double widestTitle);
    static int panelWidth();
    // The six command titles, in the panel's order.
    static QStringList commandTitles();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* command(const QString& title, const QString& symbol, const std::function<void()>& action);
    QWidget* divider();

    const Commands m_commands;
};

} // namespace qv
