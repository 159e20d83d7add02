#pragma once

#include "StepIntelligenceContent.h"

#include <QWidget>

#include <array>

namespace qv {

class QVLabel;
class QVSymbolView;

// The read-only section of the page inspector that tells how a captured step was judged: who
// decided and why, how sure, and the details known (target, result, flow, evidence).
class StepIntelligenceSection final : public QWidget {
    Q_OBJECT
public:
    explicit StepIntelligenceSection(QWidget* parent = nullptr);

    void setContent(const StepIntelligenceContent& content);

private:
    struct DetailRow {
        QWidget* row;
        QVLabel* label;
        QVLabel* value;
    };

    QVSymbolView* m_authorSymbol;
    QVSymbolView* m_plannerSymbol;
    QVLabel* m_reason;
    QVLabel* m_confidence;
    QWidget* m_details;
    std::array<DetailRow, 4> m_rows;
};

} // namespace qv
