#pragma once

#include <QWidget>

namespace qv {

class QVLabel;

// A row with a control at the right: the title above its hint take the width the control leaves;
// the control sits in a box exactly `controlWidth` wide, at its trailing edge, level with the
// title. At least 38 points high.
class SettingsControlRow : public QWidget {
    Q_OBJECT

public:
    SettingsControlRow(const QString& title, const QString& hint, int controlWidth, QWidget* control,
                       QWidget* parent = nullptr);

    QWidget* control() const { return m_control; }
    // Rows whose hint follows the control's value change it.
    void setHint(const QString& hint);

private:
    QVLabel* m_hint;
    QWidget* m_control;
};

} // namespace qv
