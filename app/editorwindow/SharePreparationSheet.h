#pragma once

#include "SheetDialog.h"

namespace qv {

// Shown while a shared page is written: a spinner and one line, 280 by 92 points. It has no
// button and the author cannot dismiss it; its owner closes it when the page is ready or failed.
class SharePreparationSheet final : public SheetDialog {
    Q_OBJECT
public:
    explicit SharePreparationSheet(QWidget* window);
    void reject() override {}

};

} // namespace qv
