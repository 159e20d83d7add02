#pragma once

#include <QLineEdit>

namespace qv {

// The library's search field: 200 points wide, or as wide as its whole placeholder needs in the
// field's own font (which the window's style and the application's font settle only once it is
// polished), beside the magnifying glass and the clear button.
class LibrarySearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit LibrarySearchField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace qv
