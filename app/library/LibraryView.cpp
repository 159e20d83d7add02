#include "LibraryView.h"

#include "LibraryDetail.h"
#include "LibraryPresenter.h"
#include "LibrarySidebar.h"
#include "QVLocalized.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv {

LibraryView::LibraryView(LibraryPresenter& presenter, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_presenter(presenter)
    , m_sidebar(new LibrarySidebar(presenter))
    , m_detail(new LibraryDetail(presenter))
{
    setObjectName(QStringLiteral("library.view"));
    setChildrenCollapsible(false);
    setHandleWidth(1);
    addWidget(m_sidebar);
    addWidget(m_detail);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({m_sidebar->sizeHint().width(), 1080});
    connect(&m_presenter, &LibraryPresenter::exampleInstallErrorChanged, this, &LibraryView::showExampleInstallError);
}

void LibraryView::showExampleInstallError()
{
    const std::optional<QString>& error = m_presenter.exampleInstallError();
    if (!error)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, QVLocalized(QStringLiteral("library.example.error.title")),
                                  QVLocalized(QStringLiteral("library.example.error.title")), QMessageBox::NoButton,
                                  window());
    alert->setObjectName(QStringLiteral("library.exampleError"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(*error);
    alert->addButton(QVLocalized(QStringLiteral("common.ok")), QMessageBox::AcceptRole);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QDialog::finished, this, [this] { m_presenter.clearExampleInstallError(); });
    alert->open();
}

} // namespace qv
