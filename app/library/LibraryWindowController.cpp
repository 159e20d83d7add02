#include "LibraryWindowController.h"

#include "AppSettings.h"
#include "LibraryMainWindow.h"
#include "common/WindowPlacement.h"
#include "LibraryModel.h"
#include "LibraryPresenter.h"
#include "LibrarySearchField.h"
#include "LibraryUIState.h"
#include "LibraryView.h"
#include "PermissionsService.h"
#include "QVColor.h"
#include "QVLocalized.h"
#include "QVSymbol.h"
#include "QVSymbolButton.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QToolBar>
#include <QAbstractButton>
#include <QToolButton>
#include <QWidgetAction>

namespace qv {

LibraryWindowController::LibraryWindowController(CaptureCoordinator* coordinator, PermissionsService& permissions,
                                                 LibraryModel& library, AppSettings& settings,
                                                 LibraryWindowCallbacks callbacks, PreferenceStore& defaults,
                                                 FileRevealer reveal, QObject* parent)
    : QObject(parent)
    , m_permissions(permissions)
    , m_library(library)
    , m_settings(settings)
    , m_callbacks(std::move(callbacks))
    , m_reveal(std::move(reveal))
    , m_state(std::make_unique<LibraryUIState>(settings, defaults))
{
    LibraryActions actions{
        // The view's own new-capture buttons keep the options the last sheet left.
        .newCapture = [this] { m_state->setShowingSheet(true); },
        .openSession = m_callbacks.openSession,
        .exportProject = m_callbacks.exportProject,
        .openSettings = m_callbacks.openSettings,
        .reopenWizard = m_callbacks.reopenWizard,
        .checkForUpdates = m_callbacks.checkForUpdates,
        .sendFeedback = m_callbacks.sendFeedback,
        .revealStorage = [this] { revealStorage(); },
        .showAbout = m_callbacks.showAbout,
        .isBusy = m_callbacks.isBusy,
    };
    m_presenter = std::make_unique<LibraryPresenter>(library, *m_state, permissions, std::move(actions));
    if (coordinator)
        m_presenter->follow(*coordinator);
    connect(m_state.get(), &LibraryUIState::showingSheetChanged, this, &LibraryWindowController::sheetFlagChanged);
}

LibraryWindowController::~LibraryWindowController()
{
    // The window's views refer to the presenter and the state: they go first.
    m_window.reset();
}

LibraryMainWindow* LibraryWindowController::window() const
{
    return m_window.get();
}

void LibraryWindowController::show()
{
    if (!m_window) {
        m_window = std::make_unique<LibraryMainWindow>();
        // The toolbar first: Tab goes as the eye does, from the search field and New Capture at the
        // top to the sidebar and then the guides, and the window opens with the search field focused.
        installToolbar();
        m_view = new LibraryView(*m_presenter);
        m_window->setCentralWidget(m_view);
        connect(m_window.get(), &LibraryMainWindow::becameActive, this, &LibraryWindowController::windowBecameActive);
        m_window->setCloseCheck(m_callbacks.windowShouldClose);
        WindowPlacement::placeFirst(*m_window, LibraryMainWindow::windowSize, LibraryMainWindow::minimumWindowSize);
    }
    ensurePrimaryToolbarItems();
    // A capture minimises the window; coming forward brings it back.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void LibraryWindowController::presentCaptureSheet()
{
    show();
    m_state->setOptions(CaptureOptions::fromSettings(m_settings));
    m_state->setShowingSheet(true);
}

void LibraryWindowController::installToolbar()
{
    auto* toolbar = new QToolBar(m_window.get());
    toolbar->setObjectName(QString::fromLatin1(toolbarIdentifier));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto* space = new QWidget;
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(space)->setObjectName(QStringLiteral("flexibleSpace"));
    toolbar->addAction(makeSearchItem());
    toolbar->addAction(makeNewCaptureItem());
    m_window->addToolBar(Qt::TopToolBarArea, toolbar);
    m_toolbar = toolbar;
}

QAction* LibraryWindowController::makeSearchItem()
{
    auto* field = new LibrarySearchField;
    field->setObjectName(QString::fromLatin1(searchItemIdentifier));
    const QString placeholder = QVLocalized(QStringLiteral("library.search.placeholder"));
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    QAction* glass = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    QVSymbol::followLook(field, [field, glass] {
        glass->setIcon(QVSymbol::icon(QStringLiteral("magnifyingglass"), 12, QVColor::textMuted, field));
    });
    connect(glass, &QAction::triggered, field, [field] { field->setFocus(Qt::MouseFocusReason); });
    // The field's icons are buttons without names of their own: screen readers would hear nothing.
    for (auto* button : field->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        button->setAccessibleName(button->defaultAction() == glass ? placeholder
                                                                   : QVLocalized(QStringLiteral("library.search.clear")));
        button->setToolTip(button->defaultAction() == glass ? QString() : button->accessibleName());
    }
    field->setText(m_state->searchText());
    connect(field, &QLineEdit::textChanged, m_state.get(), &LibraryUIState::setSearchText);
    auto* item = new QWidgetAction(m_toolbar ? static_cast<QObject*>(m_toolbar) : m_window.get());
    item->setObjectName(QString::fromLatin1(searchItemIdentifier));
    item->setDefaultWidget(field);
    return item;
}

QAction* LibraryWindowController::makeNewCaptureItem()
{
    const QString label = QVLocalized(QStringLiteral("library.newCapture"));
    auto* button = new QVSymbolButton(QStringLiteral("plus"), QVLocalized(QStringLiteral("library.newCapture.help")),
                                      {.face = QVSymbolButton::Face::square});
    button->setObjectName(QString::fromLatin1(newCaptureItemIdentifier));
    button->setTitle(label);
    button->setMinimumWidth(92);
    connect(button, &QAbstractButton::clicked, this, &LibraryWindowController::presentCaptureSheet);
    auto* item = new QWidgetAction(m_toolbar ? static_cast<QObject*>(m_toolbar) : m_window.get());
    item->setObjectName(QString::fromLatin1(newCaptureItemIdentifier));
    item->setDefaultWidget(button);
    return item;
}

QLineEdit* LibraryWindowController::searchField() const
{
    return m_toolbar ? m_toolbar->findChild<QLineEdit*>(QString::fromLatin1(searchItemIdentifier)) : nullptr;
}

QAbstractButton* LibraryWindowController::newCaptureButton() const
{
    return m_toolbar ? m_toolbar->findChild<QAbstractButton*>(QString::fromLatin1(newCaptureItemIdentifier)) : nullptr;
}

void LibraryWindowController::ensurePrimaryToolbarItems()
{
    if (!m_toolbar)
        return;
    auto itemsNamed = [this](const char* identifier) {
        QList<QAction*> found;
        for (QAction* action : m_toolbar->actions()) {
            if (action->objectName() == QLatin1String(identifier))
                found.append(action);
        }
        return found;
    };
    for (const char* identifier : {searchItemIdentifier, newCaptureItemIdentifier}) {
        const QList<QAction*> found = itemsNamed(identifier);
        for (qsizetype i = found.size() - 1; i >= 1; --i) {
            m_toolbar->removeAction(found[i]);
            found[i]->deleteLater();
        }
    }
    if (itemsNamed(searchItemIdentifier).isEmpty()) {
        const QList<QAction*> newCapture = itemsNamed(newCaptureItemIdentifier);
        m_toolbar->insertAction(newCapture.isEmpty() ? nullptr : newCapture.first(), makeSearchItem());
    }
    if (itemsNamed(newCaptureItemIdentifier).isEmpty())
        m_toolbar->addAction(makeNewCaptureItem());
}

void LibraryWindowController::windowBecameActive()
{
    m_permissions.refreshInBackground();
    // A large library takes a moment to read: the window stays responsive meanwhile. Coming
    // forward as it first shows needs no reading of its own while the first one goes on: that one
    // already shows the library as it is now. Once the user has been elsewhere, guides may have
    // changed behind the first reading, so the library is read again after it.
    const bool firstShowDuringFirstReading = !m_cameForwardBefore && !m_library.isLoaded();
    m_cameForwardBefore = true;
    if (!firstShowDuringFirstReading)
        m_library.reloadInBackground();
    ensurePrimaryToolbarItems();
}

void LibraryWindowController::sheetFlagChanged()
{
    if (!m_state->isShowingSheet()) {
        if (m_sheet)
            m_sheet->close();
        return;
    }
    if (m_sheet)
        return;
    if (!m_callbacks.captureSheet || !m_window) {
        startCapture();
        return;
    }
    QDialog* sheet = m_callbacks.captureSheet(m_window.get(), captureMode(m_state->selection()), *m_state,
                                              [this] { startCapture(); });
    if (!sheet) {
        m_state->setShowingSheet(false);
        return;
    }
    m_sheet = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        m_sheet = nullptr;
        if (m_state->isShowingSheet())
            m_state->setShowingSheet(false);
    });
}

void LibraryWindowController::startCapture()
{
    m_state->setShowingSheet(false);
    if (m_callbacks.startCapture)
        m_callbacks.startCapture(captureMode(m_state->selection()), m_state->options());
}

void LibraryWindowController::revealStorage()
{
    const QString root = m_settings.effectiveStorageRoot();
    QDir().mkpath(root); // shown even when it cannot be made
    m_reveal(root);
}

} // namespace qv
