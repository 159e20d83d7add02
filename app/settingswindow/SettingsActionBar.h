#pragma once

#include "SettingsSaveState.h"

#include <QWidget>

namespace qv {

class QVButton;
class QVSymbolLabel;

// The bar at the bottom of the settings window: the status line at the left, Reset and Save at the
// right, 58 points high on a card face.
class SettingsActionBar : public QWidget {
    Q_OBJECT

public:
    explicit SettingsActionBar(QWidget* parent = nullptr);

    void setState(SettingsSaveState state);
    void setCanReset(bool canReset);

    QVSymbolLabel* status() const { return m_status; }
    QVButton* resetButton() const { return m_reset; }
    QVButton* saveButton() const { return m_save; }

Q_SIGNALS:
    void resetRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVSymbolLabel* m_status;
    QVButton* m_reset;
    QVButton* m_save;
};

} // namespace qv
