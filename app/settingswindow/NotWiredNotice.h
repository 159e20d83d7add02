#pragma once

#include <QStringList>
#include <QWidget>

namespace qv {

// The card that lists what a pane cannot do yet: a wrench and "not available yet", then one
// bulleted line per item.
class NotWiredNotice : public QWidget {
    Q_OBJECT

public:
    explicit NotWiredNotice(const QStringList& items, QWidget* parent = nullptr);
};

} // namespace qv
