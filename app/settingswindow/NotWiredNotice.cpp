#include "NotWiredNotice.h"

#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSurface.h"
#include "SettingsText.h"

#include <QBoxLayout>

namespace qv {

NotWiredNotice::NotWiredNotice(const QStringList& items, QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QVSurface(QVSurface::card(10));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    const QString heading = QVLocalized(QStringLiteral("settings.notWired"));
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new QVSymbolView(QStringLiteral("wrench.and.screwdriver"), 11, QVColor::textSecondary));
    header->addWidget(new QVLabel(heading, QVFont::text(12, QFont::Medium), QVColor::textSecondary), 1);
    column->addLayout(header);
    for (const QString& item : items) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new QVLabel(QStringLiteral("·"), QVFont::meta(), QVColor::textMuted), 0, Qt::AlignTop);
        line->addWidget(SettingsText::hint(item), 1);
        column->addLayout(line);
    }
    outer->addWidget(card);
    setAccessibleName(heading);
    setAccessibleDescription(items.join(QLatin1Char('\n')));
}

} // namespace qv
