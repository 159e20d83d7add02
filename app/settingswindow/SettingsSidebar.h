#pragma once

#include "SettingsSection.h"

#include <QWidget>

#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace qv {

class SettingsPresenter;
class QVSurface;
class QVLabel;
class QVSidebarRow;
class QVSymbolView;

// The settings window's sidebar: its title, the search field and the list of sections (with
// dividers between the three groups while nothing is searched, and a line when the search finds
// nothing). A click on a row selects its section; typing searches.
class SettingsSidebar : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSidebar(SettingsPresenter& presenter, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }

    // A row of the section list and the parts that show its selection.
    struct Row {
        SettingsSection section;
        QVSidebarRow* row;
        QVSymbolView* symbol;
        QVLabel* title;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildList();
    void showSelection();
    void followSearchFocus();

    SettingsPresenter& m_presenter;
    QVSurface* m_searchBox;
    QWidget* m_searchSymbolIdle;
    QWidget* m_searchSymbolFocused;
    QLineEdit* m_search;
    QWidget* m_clear;
    QWidget* m_list;
    QVBoxLayout* m_rows;
    std::vector<Row> m_shownRows;
};

} // namespace qv
