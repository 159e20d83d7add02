#pragma once

#include "QVLabel.h"

namespace qv {

// The label over a group of controls: the title in upper case, QVFont::sectionLabel with 0.5 points
// of letter spacing, QVColor::textMuted.
class QVSectionLabel : public QVLabel {
    Q_OBJECT

public:
    explicit QVSectionLabel(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

private:
    QString m_title;
};

} // namespace qv
