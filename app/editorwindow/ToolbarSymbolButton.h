#pragma once

#include <QToolButton>

namespace qv {

// A button of the editor's toolbar: a symbol before its title, the symbol drawn in the text colour
// of the look in effect and drawn again whenever the look changes.
class ToolbarSymbolButton final : public QToolButton {
    Q_OBJECT
public:
    ToolbarSymbolButton(const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followLook();

    QString m_symbol;
};

} // namespace qv
