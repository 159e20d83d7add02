#pragma once

class QAbstractButton;

namespace qv::QVEscapeKey {

// Makes Escape click `button` wherever the focus is in the button's window, follows the button into
// whichever window it is put in. Only an Escape that no control of the window took counts: an open
// drop-down, menu or dialog gets its Escape first and closes alone.
void clicks(QAbstractButton* button);

} // namespace qv::QVEscapeKey
