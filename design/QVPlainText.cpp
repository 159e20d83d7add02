#include "QVPlainText.h"

#include <QAbstractButton>

namespace qv::QVPlainText {

void setButtonTitle(QAbstractButton& button, const QString& text)
{
    button.setText(text);
    // setText has just replaced the button's shortcut with the title's mnemonic.
    button.setShortcut(QKeySequence());
    button.setAccessibleName(text);
}

} // namespace qv::QVPlainText
