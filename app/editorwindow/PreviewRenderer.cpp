#include "PreviewRenderer.h"

#include "BackgroundWork.h"
#include "ExportError.h"
#include "PDFExporter.h"
#include "PrivateFolder.h"
#include "QVLocalized.h"
#include "UuidText.h"

#include <QCoreApplication>
#include <QPdfDocument>
#include <QPointer>
#include <QUuid>

namespace qv {

namespace {

bool hasNothingToExport(const WorkOutcome& outcome)
{
    try {
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    } catch (const ExportError& error) {
        return error.kind() == ExportError::Kind::noExportableSteps;
    } catch (...) {
    }
    return false;
}

} // namespace

PreviewRenderer::PreviewRenderer(Input input, QObject* parent)
    : QObject(parent), m_input(std::move(input)), m_document(new QPdfDocument(this))
{
}

PreviewRenderer::~PreviewRenderer()
{
    discardTemporaryFile();
}

void PreviewRenderer::setState(State state, QString failure)
{
    m_state = state;
    m_failure = std::move(failure);
    Q_EMIT stateChanged();
}

void PreviewRenderer::setIncludesWatermark(bool includesWatermark)
{
    if (m_input.options.includesWatermark == includesWatermark)
        return;
    m_input.options.includesWatermark = includesWatermark;
    render();
}

void PreviewRenderer::stop()
{
    ++m_generation;
    discardTemporaryFile();
}

void PreviewRenderer::render()
{
    discardTemporaryFile();
    setState(State::rendering);
    const int generation = ++m_generation;
    const QString folderName = PrivateFolder::freshPreviewName();
    const QString folder = m_input.temporaryFolder + QLatin1Char('/') + folderName;
    const QString file = folder + QStringLiteral("/QVPreview-") + uuidText(QUuid::createUuid()) + QStringLiteral(".pdf");
    auto exporter = std::make_shared<const PDFExporter>(m_input.session, m_input.store, m_input.options);
    const QPointer<PreviewRenderer> self(this);
    // Finished on the GUI thread also when the renderer is gone by then, so that the file goes.
    runInBackground(
        QCoreApplication::instance(),
        [base = m_input.temporaryFolder, folderName, file, exporter] {
            PrivateFolder::createAndFill(base, folderName, [&](const QString&) { exporter->write(file); });
        },
        [self, generation, folder, file](const WorkOutcome& outcome) {
            if (!self || generation != self->m_generation) {
                PrivateFolder::removeQuietly(folder);
                return;
            }
            self->finish(folder, file, outcome);
        });
}

void PreviewRenderer::finish(const QString& folder, const QString& file, const WorkOutcome& outcome)
{
    if (outcome.kind != WorkOutcome::Kind::finished) {
        if (hasNothingToExport(outcome))
            setState(State::empty);
        else
            setState(State::failed, outcome.message);
        return;
    }
    if (m_document->load(file) != QPdfDocument::Error::None) {
        PrivateFolder::removeQuietly(folder);
        setState(State::failed, QVLocalized("preview.failed.unreadable"));
        return;
    }
    m_folder = folder;
    m_file = file;
    setState(State::ready);
}

void PreviewRenderer::discardTemporaryFile()
{
    if (m_folder.isEmpty())
        return;
    m_document->close();
    PrivateFolder::removeQuietly(m_folder);
    m_folder.clear();
    m_file.clear();
}

} // namespace qv
