#pragma once

#include "FramingContent.h"

#include <QUuid>
#include <QWidget>

class QCheckBox;

namespace qv {

class EditorModel;
class QVButton;
class QVLabel;
class QVStepper;
class QVSwitch;

// How a captured step's picture is cut: framing around the action on or off, its tightness or the
// size of the author's manual crop (which can be dropped), and whether the click highlight shows.
class FramingSection final : public QWidget {
    Q_OBJECT
public:
    explicit FramingSection(EditorModel& model, QWidget* parent = nullptr);

    void setContent(const QUuid& stepID, const FramingContent& content);

private:
    EditorModel& m_model;
    QUuid m_stepID;
    FramingContent m_content;
    QVSwitch* m_framed;
    QVLabel* m_state;
    QWidget* m_tightnessRow;
    QVLabel* m_tightness;
    QVStepper* m_stepper;
    QWidget* m_manualCropRow;
    QVLabel* m_cropSize;
    QVButton* m_resetCrop;
    QCheckBox* m_clickHighlight;
};

} // namespace qv
