#include "SharePreparationSheet.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"

#include <QHBoxLayout>

namespace qv {

SharePreparationSheet::SharePreparationSheet(QWidget* window) : SheetDialog(QStringLiteral("sharePreparation"), window)
{
    setWindowTitle(QVLocalized("webShare.title"));
    setAccessibleName(windowTitle());
    setFixedSize(280, 92);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(new QVSpinner(16, QSize(), QVLocalized("webShare.preparing")));
    layout->addWidget(new QVLabel(QVLocalized("webShare.preparing"), QVFont::text(12.5, QFont::Medium), QVColor::text));
    layout->addStretch(1);
}

} // namespace qv
