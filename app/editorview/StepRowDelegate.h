#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

namespace qv {

class StepListModel;

// Draws the rows of the step list: a captured step as its number, a 54 × 34 thumbnail (a well of
// the same size until the thumbnail is composed), its title on at most two lines and the count of
// its marks; a note or section as its symbol, its text and the name of its kind; and the row of the
// skipped steps' group with its disclosure chevron. Selection and hover show behind the row.
class StepRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StepRowDelegate(const StepListModel& rows, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int numberWidth = 24;
    static constexpr QSize thumbnailSize{54, 34};
    static constexpr int spacing = 8;
    static constexpr int verticalPadding = 3;
    static constexpr int groupRowHeight = 30;

private:
    // What a row's height depends on; the list lays out every row after each edit, and most keep theirs.
    struct HeightKey {
        QString text;
        bool hasDetail;
        bool isBold;
        bool isCapturedStep;
        int width;
        bool operator==(const HeightKey&) const = default;
    };
    struct KnownHeight {
        HeightKey key;
        int height;
    };

    void paintGroup(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    const StepListModel& m_rows;
    mutable QHash<QUuid, KnownHeight> m_heights;
};

} // namespace qv
