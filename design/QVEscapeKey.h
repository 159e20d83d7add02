#pragma once

class QAbstractButton;

namespace qv::QVEscapeKey {

// Makes Escape, and the desktop's Close key (Ctrl+W), click `button` (a window's close button)
// wherever the focus is in the button's window; follows the button into whichever window it is put
// in. Only a key that no control of the window took counts: an open drop-down, menu or dialog gets
// its Escape first and closes alone, a search field with text clears it.
void clicks(QAbstractButton* button);

} // namespace qv::QVEscapeKey
