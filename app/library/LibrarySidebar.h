#pragma once

#include "LibraryPresenter.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace qv {

class AppMenuPanel;
class QVLabel;
class QVSidebarRow;
class QVStatusDot;
class QVSymbolView;

// The library's sidebar: the capture modes with their counts, the whole library and its history,
// the tags with their counts (each with a "delete tag" menu), and at the bottom the state of a
// running capture and the settings button that opens the application menu above it.
class LibrarySidebar : public QWidget {
    Q_OBJECT

public:
    explicit LibrarySidebar(LibraryPresenter& presenter, QWidget* parent = nullptr);

    // The row of an item, none when the sidebar has none.
    QVSidebarRow* row(const SidebarItem& item) const;
    // The count shown beside an item, empty when none is shown.
    QString countText(const SidebarItem& item) const;
    QStringList sectionTitles() const;
    QWidget* captureStatus() const { return m_status; }
    QVLabel* captureStatusText() const { return m_statusText; }
    QVLabel* captureStepCount() const { return m_statusSteps; }
    QVSidebarRow* appMenuButton() const { return m_appMenuButton; }
    // The application menu while it is open.
    QWidget* appMenuPopup() const { return m_popup; }
    // Whether the capture dot is drawn in the accent colour (capturing) or muted.
    bool isCaptureDotActive() const;
    // Opens the delete-tag menu of a tag row (as a right click does) and returns it.
    QMenu* tagMenu(const QString& tag);
    // 200 points wide, or as wide as the rows' whole titles need, up to the widest the sidebar gets.
    QSize sizeHint() const override;
    static constexpr int idealWidth = 200;

private:
    struct Row {
        SidebarItem item;
        QVSidebarRow* widget;
        QVLabel* count;
    };

    void refreshRows();
    void rebuildRows(const std::vector<SidebarSection>& sections);
    void placeRowsInTabOrder();
    void refreshCaptureStatus();
    void refreshAppMenu();
    QWidget* makeFooter();

    LibraryPresenter& m_presenter;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    std::vector<Row> m_rows;
    QStringList m_sectionTitles;
    QWidget* m_status = nullptr;
    QVStatusDot* m_statusDot = nullptr;
    QVLabel* m_statusText = nullptr;
    QVLabel* m_statusSteps = nullptr;
    QVSidebarRow* m_appMenuButton = nullptr;
    QVSymbolView* m_chevronUp = nullptr;
    QVSymbolView* m_chevronDown = nullptr;
    QPointer<QWidget> m_popup;
};

} // namespace qv
