#pragma once

#include "QVLabel.h"

namespace qv {

// A file-system path on at most a few lines: broken wherever the width ends (paths have no
// spaces to break at) and, when it is longer still, shortened in the middle with an ellipsis. The
// whole path is its accessible name and tool tip.
class PathLabel : public QVLabel {
    Q_OBJECT

public:
    PathLabel(const QFont& font, QVDynamicColor color, int maximumLines, QWidget* parent = nullptr);

    void setPath(const QString& path);
    QString path() const { return m_path; }

    // The lines `path` is shown as in `width` with `metrics`.
    static QStringList lines(const QString& path, const QFontMetricsF& metrics, double width, int maximumLines);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QString m_path;
    int m_maximumLines;
};

} // namespace qv
