#include "StepListPanel.h"

#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "StepListModel.h"
#include "StepListView.h"
#include "editor/EditorModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

StepListPanel::StepListPanel(EditorModel& model, std::function<void(std::optional<double>)> onPlayRecording,
                   bool showsSkippedSteps, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_rows(new StepListModel(model, this))
{
    setObjectName(QStringLiteral("editor.steps"));
    m_rows->setShowsSkippedSteps(showsSkippedSteps);
    m_view = new StepListView(model, *m_rows, std::move(onPlayRecording), this);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("editor.stepsHeader"));
    auto* title = new QVLabel(QVLocalized("editor.steps"), QVFont::text(12, QFont::DemiBold), QVColor::text, header);
    title->setObjectName(QStringLiteral("editor.stepsTitle"));
    m_count = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary, header);
    m_count->setObjectName(QStringLiteral("editor.stepsCount"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 8);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(title);
    headerLayout->addWidget(m_count);
    headerLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new QVDivider(QVColor::border, this));
    layout->addWidget(m_view, 1);

    const auto updateCount = [this] { m_count->setText(QString::number(m_rows->visibleStepIDs().size())); };
    connect(m_rows, &StepListModel::contentChanged, this, updateCount);
    updateCount();

    const std::vector<QUuid> selection = m_model.orderedSelection();
    m_firstSelected = selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front());
    connect(&m_model, &EditorModel::selectedStepIDsChanged, this, &StepListPanel::firstSelectedMayHaveChanged);
    connect(&m_model, &EditorModel::sessionChanged, this, &StepListPanel::firstSelectedMayHaveChanged);
}

bool StepListPanel::showsSkippedSteps() const
{
    return m_rows->showsSkippedSteps();
}

void StepListPanel::firstSelectedMayHaveChanged()
{
    const std::vector<QUuid> selection = m_model.orderedSelection();
    const std::optional<QUuid> first = selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front());
    if (first == m_firstSelected)
        return;
    m_firstSelected = first;
    m_model.setSelectedAnnotationID(std::nullopt);
    m_model.refreshCanvas();
}

} // namespace qv
