#pragma once

#include <QSplitter>

namespace qv {

class LibraryDetail;
class LibraryPresenter;
class LibrarySidebar;

// The content of the library window: the sidebar beside the detail column, and the alert that
// tells why the example guide could not be added.
class LibraryView : public QSplitter {
    Q_OBJECT

public:
    explicit LibraryView(LibraryPresenter& presenter, QWidget* parent = nullptr);

    LibrarySidebar* sidebar() const { return m_sidebar; }
    LibraryDetail* detail() const { return m_detail; }

private:
    void showExampleInstallError();

    LibraryPresenter& m_presenter;
    LibrarySidebar* m_sidebar;
    LibraryDetail* m_detail;
};

} // namespace qv
