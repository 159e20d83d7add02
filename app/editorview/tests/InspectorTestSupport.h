#pragma once

#include "editor/tests/EditorTestSupport.h"
#include "QVColor.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace qv::test {

inline StepIntelligence plannerIntelligence(std::optional<QString> reason = std::nullopt)
{
    return StepIntelligence(IntelligenceSource::local, 0.8, std::move(reason), std::nullopt, std::nullopt, std::nullopt,
                            {IntelligenceEvidenceSource::capturedAction});
}

inline CaptureStep textBlock(ActionKind kind, const QString& title)
{
    return CaptureStep::textBlock(kind, title, QString(), QUuid::createUuid());
}

// The editor over a guide of the given steps (no pictures), the first step selected.
class InspectorFixture : public EditorFixture {
protected:
    EditorModel& openSteps(std::vector<CaptureStep> steps) { return open(sessionWith(std::move(steps))); }

    void select(std::initializer_list<std::size_t> positions)
    {
        QSet<QUuid> ids;
        for (const std::size_t position : positions)
            ids.insert(step(position).id);
        model->setSelectedStepIDs(ids);
    }

    // Undoes everything, counting the entries.
    int undoAll()
    {
        int entries = 0;
        for (; model->canUndo(); ++entries)
            model->undo();
        return entries;
    }
};

// An inspector in a window of the inspector column's width on the column's card colour, as the
// editor shows it.
class InspectorWindow : public QWidget {
public:
    explicit InspectorWindow(QWidget* inspector)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inspector);
        resize(272, 760);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QVColor::card.resolve(this)); }
};

// An inspector shown over the fixture's model; its controls are found by their object names.
template <class Inspector>
class InspectorWidgetTest : public InspectorFixture {
protected:
    void show()
    {
        inspector = new Inspector(*model);
        window = std::make_unique<InspectorWindow>(inspector);
        window->show();
    }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* child = inspector->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    bool shown(const char* name) const { return find(name)->isVisibleTo(inspector); }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }

    Inspector* inspector = nullptr;
    std::unique_ptr<InspectorWindow> window;
};

} // namespace qv::test
