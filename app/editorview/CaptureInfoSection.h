#pragma once

#include "FramingContent.h"

#include <QWidget>

#include <array>

namespace qv {

class QVLabel;

// Where and when a captured step was taken, read only: application, control, label and time, each
// value selectable for copying.
class CaptureInfoSection final : public QWidget {
    Q_OBJECT
public:
    explicit CaptureInfoSection(QWidget* parent = nullptr);

    void setRows(const std::vector<CaptureInfoRow>& rows);

private:
    struct InfoRow {
        QVLabel* label;
        QVLabel* value;
    };

    std::array<InfoRow, 4> m_rows;
};

} // namespace qv
