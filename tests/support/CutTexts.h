#pragma once

#include <QStringList>

class QWidget;

namespace qv::test {

// The visible buttons and labels under `root` (itself included) that are laid out smaller than their
// text needs (narrower, or for a wrapping label lower), so that the text is cut or shortened with an
// ellipsis; each as its object name, or its class, and its text.
QStringList cutTexts(const QWidget& root);

} // namespace qv::test
