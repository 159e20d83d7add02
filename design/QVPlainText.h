#pragma once

class QAbstractButton;
class QString;

// Callers' texts are plain text everywhere in the design system. A Qt button reads more into its
// title: an ampersand marks a keyboard mnemonic (so that "R&D" is clicked by Alt+D) and is left out
// of the name screen readers announce.
namespace qv::QVPlainText {

// Gives `button` the title `text` as it stands: no mnemonic, and announced as it is shown.
void setButtonTitle(QAbstractButton& button, const QString& text);

} // namespace qv::QVPlainText
