#include "SettingsSidebar.h"

#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSidebarRow.h"
#include "QVSymbolButton.h"
#include "SettingsPresenter.h"
#include "QVSurface.h"
#include "SettingsText.h"
#include "SettingsWindowShape.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

namespace qv {

namespace {

// How a row shows whether its section is chosen: its symbol and title stronger while selected.
void showSelected(const SettingsSidebar::Row& row, bool selected)
{
    const QVDynamicColor color = selected ? QVColor::text : QVColor::textSecondary;
    row.row->setSelected(selected);
    row.symbol->setColor(color);
    row.title->setColor(color);
    row.title->setFont(QVFont::text(13, selected ? QFont::DemiBold : QFont::Normal));
}

// One row of the list: the section's symbol and title.
SettingsSidebar::Row makeRow(SettingsSection section)
{
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* symbolBox = new QWidget;
    symbolBox->setFixedWidth(18);
    auto* centred = new QHBoxLayout(symbolBox);
    centred->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QVSymbolView(SettingsSections::symbol(section), 14, QVColor::textSecondary);
    centred->addWidget(symbol, 0, Qt::AlignCenter);
    line->addWidget(symbolBox);
    auto* title = new QVLabel(SettingsSections::title(section), QVFont::text(13, QFont::Normal), QVColor::textSecondary);
    line->addWidget(title);
    line->addStretch(1);
    auto* row = new QVSidebarRow(content, 32);
    row->setObjectName(QStringLiteral("settings.sidebar.") + toString(section));
    row->setAccessibleName(SettingsSections::title(section));
    row->setCursor(Qt::PointingHandCursor);
    return {section, row, symbol, title};
}

QWidget* groupDivider()
{
    auto* spaced = new QWidget;
    auto* column = new QVBoxLayout(spaced);
    column->setContentsMargins(0, 5, 0, 5);
    column->addWidget(new QVDivider(QVColor::border));
    return spaced;
}

} // namespace

SettingsSidebar::SettingsSidebar(SettingsPresenter& presenter, QWidget* parent)
    : QWidget(parent)
    , m_presenter(presenter)
{
    setObjectName(QStringLiteral("settings.sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(0);

    column->addWidget(new QVLabel(QVLocalized(QStringLiteral("settings.sidebar.title")),
                                  QVFont::text(21, QFont::DemiBold), QVColor::text));
    column->addSpacing(16);

    m_searchBox = new QVSurface(QVSurface::Look{QVColor::canvas, 7, QVColor::borderStrong, 1});
    m_searchBox->setFixedHeight(36);
    auto* searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->setSpacing(8);
    // The magnifier in the colour of the field's focus: one of two, so that no widget is made or
    // deleted while the focus moves (which it also does while the window goes away).
    m_searchSymbolIdle = new QVSymbolView(QStringLiteral("magnifyingglass"), 13, QVColor::textMuted);
    m_searchSymbolFocused = new QVSymbolView(QStringLiteral("magnifyingglass"), 13, QVColor::text);
    searchRow->addWidget(m_searchSymbolIdle);
    searchRow->addWidget(m_searchSymbolFocused);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("settings.search"));
    m_search->setFrame(false);
    m_search->setFont(SettingsText::inputFont());
    m_search->setPlaceholderText(QVLocalized(QStringLiteral("settings.search.placeholder")));
    m_search->setAccessibleName(m_search->placeholderText());
    QPalette transparent = m_search->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(transparent);
    m_search->installEventFilter(this);
    searchRow->addWidget(m_search, 1);
    auto* clear = new QVSymbolButton(QStringLiteral("xmark.circle.fill"), QVLocalized(QStringLiteral("settings.search.clear")),
                                     {.symbolSize = 12.5, .color = QVColor::textMuted});
    clear->setObjectName(QStringLiteral("settings.search.clear"));
    m_clear = clear;
    searchRow->addWidget(clear);
    column->addWidget(m_searchBox);
    column->addSpacing(16);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the keyboard; the area is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_list = new QWidget;
    m_list->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    scroll->setWidget(m_list);
    column->addWidget(scroll, 1);

    connect(m_search, &QLineEdit::textEdited, &presenter, &SettingsPresenter::setSearchText);
    connect(clear, &QAbstractButton::clicked, &presenter, [this] { m_presenter.setSearchText(QString()); });
    connect(&presenter, &SettingsPresenter::searchTextChanged, this, [this](const QString& text) {
        if (m_search->text() != text)
            m_search->setText(text);
        rebuildList();
    });
    // Choosing a section moves the selection only: the rows, and the focus on one, stay.
    connect(&presenter, &SettingsPresenter::selectionChanged, this, &SettingsSidebar::showSelection);
    rebuildList();
    followSearchFocus();
}

void SettingsSidebar::rebuildList()
{
    m_shownRows.clear();
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_clear->setVisible(!m_presenter.searchText().isEmpty());
    const std::vector<SettingsSection> sections = m_presenter.listedSections();
    for (const SettingsSection section : sections) {
        const Row row = makeRow(section);
        connect(row.row, &QVSidebarRow::clicked, &m_presenter, [this, section] { m_presenter.select(section); });
        m_rows->addWidget(row.row);
        m_shownRows.push_back(row);
        if (m_presenter.showsGroupDividers()
            && (section == SettingsSection::intelligence || section == SettingsSection::storage))
            m_rows->addWidget(groupDivider());
    }
    if (sections.empty()) {
        auto* none = SettingsText::hint(QVLocalized(QStringLiteral("settings.search.noResults")));
        none->setObjectName(QStringLiteral("settings.search.noResults"));
        none->setContentsMargins(12, 8, 12, 0);
        m_rows->addWidget(none);
    }
    m_rows->addStretch(1);
    showSelection();
}

void SettingsSidebar::showSelection()
{
    for (const Row& row : m_shownRows)
        showSelected(row, row.section == m_presenter.selection());
}

void SettingsSidebar::followSearchFocus()
{
    const bool focused = m_search->hasFocus();
    QVSurface::Look look = m_searchBox->look();
    look.stroke = focused ? QVColor::textSecondary : QVColor::borderStrong;
    m_searchBox->setLook(look);
    m_searchSymbolIdle->setVisible(!focused);
    m_searchSymbolFocused->setVisible(focused);
}

bool SettingsSidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        followSearchFocus();
    // Escape clears a search; in an empty field it is left to the window, which it closes.
    if (watched == m_search && event->type() == QEvent::KeyPress && !m_search->text().isEmpty()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            m_presenter.setSearchText(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsWindowShape::fillInside(painter, *this, QVColor::card);
}

} // namespace qv
