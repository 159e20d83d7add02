#pragma once

#include <QWidget>

class QLineEdit;

namespace qv {

// A one-line text field in the settings' input look: frameless, the interface font at 12.5
// points, 10 points from the sides and 7 from the top and bottom of a card face with corners of
// radius 7 and a strong outline. It grows to the width it is given.
class SettingsTextField : public QWidget {
    Q_OBJECT

public:
    explicit SettingsTextField(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

} // namespace qv
