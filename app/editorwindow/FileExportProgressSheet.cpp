#include "FileExportProgressSheet.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

namespace {
using Kind = FileExportProgressState::Phase::Kind;
} // namespace

FileExportProgressSheet::FileExportProgressSheet(FileExportProgressState& state, Callbacks callbacks, QWidget* window)
    : SheetDialog(QStringLiteral("fileExportProgress"), window), m_state(&state), m_callbacks(std::move(callbacks))
{
    setWindowTitle(QVLocalized("export.progress.title"));
    setAccessibleName(windowTitle());
    setFixedWidth(sheetWidth);
    setMinimumHeight(142);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);

    m_statusRow = new QHBoxLayout;
    m_statusRow->setSpacing(12);
    m_spinner = new QVSpinner(16, QSize(24, 24), QVLocalized("export.progress.title"));
    m_statusRow->addWidget(m_spinner, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QVLabel(QString(), QVFont::text(14, QFont::DemiBold), QVColor::text);
    m_detail = new QVLabel(QString(), QVFont::text(12, QFont::Normal), QVColor::textSecondary);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    m_progress->setAccessibleName(QVLocalized("export.progress.title"));
    texts->addWidget(m_progress);
    m_statusRow->addLayout(texts, 1);
    layout->addLayout(m_statusRow);

    m_buttonRow = new QWidget;
    m_buttonLayout = new QHBoxLayout(m_buttonRow);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_buttonRow);
    layout->addStretch(1);

    connect(&state, &FileExportProgressState::phaseChanged, this, &FileExportProgressSheet::showPhase);
    connect(&state, &FileExportProgressState::progressChanged, this, &FileExportProgressSheet::showProgress);
    showPhase();
}

void FileExportProgressSheet::reject()
{
    if (!m_state)
        return;
    const Kind kind = m_state->phase().kind;
    if (kind == Kind::exporting && m_callbacks.onCancel)
        m_callbacks.onCancel();
    else if (kind == Kind::failed && m_callbacks.onClose)
        m_callbacks.onClose();
}

QList<QVButton*> FileExportProgressSheet::buttons() const
{
    return m_buttonRow->findChildren<QVButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QVButton* FileExportProgressSheet::addButton(const QString& title, bool primary, const std::function<void()>& action,
                                             const QString& symbol)
{
    auto* button = primary ? new QVButton(title, QVPrimaryButtonStyle{}, m_buttonRow) : new QVButton(title, {}, m_buttonRow);
    if (!symbol.isEmpty())
        button->setSymbol(symbol);
    button->setDefault(primary);
    connect(button, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
    m_buttonLayout->addWidget(button);
    button->show(); // at once, so that Return finds it before the next turn
    return button;
}

void FileExportProgressSheet::showPhase()
{
    if (!m_state)
        return;
    const FileExportProgressState::Phase& phase = m_state->phase();

    // The status symbol: a spinner while the writer runs, else the phase's symbol.
    if (m_symbol) {
        delete m_symbol;
        m_symbol = nullptr;
    }
    const bool running = phase.kind == Kind::exporting || phase.kind == Kind::cancelling;
    m_spinner->setVisible(running);
    if (!running) {
        m_symbol = new QVSymbolView(phase.kind == Kind::succeeded ? QStringLiteral("checkmark.circle.fill")
                                                                  : QStringLiteral("exclamationmark.triangle.fill"),
                                    22, QVColor::textSecondary);
        m_symbol->setFixedWidth(24);
        m_statusRow->insertWidget(1, m_symbol, 0, Qt::AlignTop);
    }

    switch (phase.kind) {
    case Kind::exporting:
        m_title->setText(QVLocalized("export.progress.exporting", phase.text));
        m_detail->setText(QVLocalized("export.progress.exporting.detail"));
        break;
    case Kind::cancelling:
        m_title->setText(QVLocalized("export.progress.cancelling"));
        m_detail->setText(QVLocalized("export.progress.cancelling.detail"));
        break;
    case Kind::succeeded:
        m_title->setText(QVLocalized("export.progress.success"));
        m_detail->setText(QVLocalized("export.progress.success.detail", phase.text));
        break;
    case Kind::failed:
        m_title->setText(QVLocalized("export.failed"));
        m_detail->setText(QVLocalized("export.progress.failed.detail", phase.text));
        break;
    }
    setAccessibleDescription(m_title->text());
    // A finished export is no longer "Exporting": the window says how it ended.
    setWindowTitle(running ? QVLocalized("export.progress.title") : m_title->text());
    setAccessibleName(windowTitle());

    for (QVButton* button : buttons())
        delete button;
    while (QLayoutItem* item = m_buttonLayout->takeAt(0))
        delete item;
    m_buttonLayout->addStretch(1);
    switch (phase.kind) {
    case Kind::exporting:
        addButton(QVLocalized("common.cancel"), false, m_callbacks.onCancel);
        break;
    case Kind::cancelling:
        break;
    case Kind::succeeded:
        m_buttonLayout->setSpacing(8);
        addButton(QVLocalized("export.progress.reveal"), false, m_callbacks.onReveal, QStringLiteral("folder"));
        addButton(QVLocalized("common.done"), true, m_callbacks.onClose);
        break;
    case Kind::failed:
        m_buttonLayout->setSpacing(8);
        addButton(QVLocalized("common.cancel"), false, m_callbacks.onClose);
        addButton(QVLocalized("export.progress.retry"), true, m_callbacks.onRetry, QStringLiteral("arrow.clockwise"));
        break;
    }
    m_buttonRow->setVisible(phase.kind != Kind::cancelling);
    if (phase.kind == Kind::succeeded || phase.kind == Kind::failed) {
        // The button that had the focus is gone: it goes to what comes next (Done, Retry), which
        // also tells a screen reader how the export ended.
        QVButton* next = buttons().back();
        next->setAccessibleDescription(QStringList{m_title->text(), m_detail->text()}.join(QLatin1Char('\n')));
        next->setFocus();
    }
    showProgress();
    adjustSize();
}

void FileExportProgressSheet::showProgress()
{
    if (!m_state)
        return;
    const FileExportProgressState::Progress& progress = m_state->progress();
    // Only while writing, and once the writer has said how much there is.
    const bool shown = m_state->phase().kind == Kind::exporting && progress.total > 0;
    m_progress->setVisible(shown);
    if (shown) {
        m_progress->setRange(0, progress.total);
        m_progress->setValue(progress.completed);
    }
}

} // namespace qv
