#pragma once

#include "ObjectInspectorContent.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QSlider;

namespace qv {

class QVSwatchRow;
class QVSlider;
class EditorModel;
class QVButton;
class QVLabel;
class QVSectionLabel;

// The object inspector's content for the selected mark: its kind with a delete button, then the
// sections its kind has (text or badge number and font size, the confirmation of a proposed
// redaction, colour, weight, fill) and the layer order. `resync` is called after every edit, so that
// a control whose change was refused shows the stored value again.
class MarkInspector final : public QWidget {
    Q_OBJECT
public:
    MarkInspector(EditorModel& model, std::function<void()> resync, QWidget* parent = nullptr);

    void setContent(const MarkContent& content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endTextEditing();

    EditorModel& m_model;
    std::function<void()> m_resync;
    MarkContent m_content;
    QVSectionLabel* m_header;
    QWidget* m_textSection;
    QVSectionLabel* m_textLabel;
    QLineEdit* m_text;
    QVLabel* m_badgeHint;
    QWidget* m_fontSizeSection;
    QVSlider* m_fontSize;
    QVLabel* m_fontSizeText;
    QWidget* m_privacyReview;
    QVSwatchRow* m_swatches;
    QWidget* m_weightSection;
    QSlider* m_weight;
    QVLabel* m_weightText;
    QCheckBox* m_fill;
};

} // namespace qv
