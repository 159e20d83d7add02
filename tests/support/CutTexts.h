#pragma once

#include <QStringList>

class QWidget;

namespace qv::test {

// The visible buttons and one-line labels under `root` (itself included) that are laid out narrower
// than their text needs, so that the text is cut or shortened with an ellipsis; each as its object
// name, or its class, and its text.
QStringList cutTexts(const QWidget& root);

} // namespace qv::test
