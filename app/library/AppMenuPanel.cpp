#include "AppMenuPanel.h"

#include "QVElidingLabel.h"

#include "QVDesignSystem.h"
#include "QVLocalized.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

struct CommandLook {
    const char* title;
    const char* symbol;
};

constexpr std::array commandLooks{
    CommandLook{"menu.settings", "gearshape"},
    CommandLook{"menu.checkPermissions", "hand.raised"},
    CommandLook{"menu.checkForUpdates", "arrow.triangle.2.circlepath"},
    CommandLook{"menu.feedback", "bubble.left.and.bubble.right"},
    CommandLook{"menu.revealProjects.short", "folder"},
    CommandLook{"menu.about", "info.circle"},
};

QFont commandFont()
{
    return QVFont::text(12.5, QFont::Normal);
}

} // namespace

QStringList AppMenuPanel::commandTitles()
{
    QStringList titles;
    for (const CommandLook& look : commandLooks)
        titles.append(QVLocalized(QString::fromLatin1(look.title)));
    return titles;
}

int AppMenuPanel::panelWidth(double widestTitle)
{
    return std::min(360, std::max(220, int(std::ceil(widestTitle)) + 90));
}

int AppMenuPanel::panelWidth()
{
    const QFontMetricsF metrics(commandFont());
    double widest = 0;
    for (const QString& title : commandTitles())
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(title)));
    return panelWidth(widest);
}

AppMenuPanel::AppMenuPanel(const QString& version, Commands commands, QWidget* parent)
    : QWidget(parent)
    , m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("library.appMenu"));
    setFixedWidth(panelWidth());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);

    auto* versionLine = new QVLabel(version, QVFont::meta(), QVColor::textMuted);
    versionLine->setObjectName(QStringLiteral("library.appMenu.version"));
    versionLine->setMinimumHeight(24);
    versionLine->setContentsMargins(12, 0, 12, 0);
    versionLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(versionLine);

    const QStringList titles = commandTitles();
    const std::function<void()>* actions[] = {&m_commands.settings, &m_commands.permissions, &m_commands.checkForUpdates,
                                              &m_commands.feedback, &m_commands.revealProjects, &m_commands.about};
    for (int i = 0; i < 6; ++i) {
        if (i == 4 || i == 5)
            column->addWidget(divider());
        column->addWidget(command(titles[i], QString::fromLatin1(commandLooks[std::size_t(i)].symbol), *actions[i]));
    }
}

QWidget* AppMenuPanel::command(const QString& title, const QString& symbol, const std::function<void()>& action)
{
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* icon = new QVSymbolView(symbol, 13, QVColor::text);
    icon->setFixedSize(18, 18);
    line->addWidget(icon);
    line->addWidget(new QVElidingLabel(title, commandFont(), QVColor::text, Qt::ElideRight), 1);
    auto* row = new QVSidebarRow(content, 30);
    row->layout()->setAlignment(content, Qt::AlignVCenter); // the title may take the whole row
    row->setObjectName(QStringLiteral("library.appMenu.command"));
    row->setAccessibleName(title);
    connect(row, &QVSidebarRow::clicked, this, [action] {
        if (action)
            action();
    });
    return row;
}

void AppMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QVColor::card.resolve(this));
}

QWidget* AppMenuPanel::divider()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QVDivider(QVColor::borderStrong));
    return holder;
}

} // namespace qv
