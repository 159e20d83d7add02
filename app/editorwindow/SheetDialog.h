#pragma once

#include "QVColor.h"

#include <QDialog>

namespace qv {

// A sheet of the editor window: a dialog modal to that window alone, titled only (no close,
// minimise or maximise button), on the given face, opened with open(). Closing it from its owner is
// dismiss(), which neither accepts nor rejects; Escape and the window manager's close go through
// reject(), which each sheet gives its own meaning. While shown it is one of the program's own
// windows, which captures leave out.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    SheetDialog(const QString& objectName, QWidget* window, QVDynamicColor face = QVColor::canvas);
    // Hides the sheet without answering it; the owner forgets it and deletes it later.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVDynamicColor m_face;
};

} // namespace qv
