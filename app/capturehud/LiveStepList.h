#pragma once

#include <QWidget>

namespace qv {

// The live document's column of step rows (LiveStepRow): a list of steps to screen readers, not a
// filler.
class LiveStepList final : public QWidget {
    Q_OBJECT

public:
    explicit LiveStepList(QWidget* parent = nullptr);
};

} // namespace qv
