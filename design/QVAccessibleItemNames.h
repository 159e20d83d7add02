#pragma once

#include <QAccessible>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAbstractItemView;

namespace qv {

// Tells screen readers already listening when a row of an item view comes to read otherwise. Qt
// sends no name change when a row's data changes, so a reader that has met a row keeps the name it
// heard first: a renamed step, or a place in the list that another step took, would be read as it
// was. Each row (of the first column) whose accessible name differs from the one last told gets a
// name-change event, after an edit of its data and after rows were added, removed, moved or
// reset. Lives as a child of the view, whose model must not change afterwards.
class QVAccessibleItemNames final : public QObject {
    Q_OBJECT
public:
    explicit QVAccessibleItemNames(QAbstractItemView& view);
    ~QVAccessibleItemNames() override;

private:
    void compare(int first, int last);
    void compareAll();

    QAbstractItemView& m_view;
    std::vector<QString> m_told; // by row; empty while no screen reader listens
    std::unique_ptr<QAccessible::ActivationObserver> m_activation;
};

} // namespace qv
