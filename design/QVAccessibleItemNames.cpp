#include "QVAccessibleItemNames.h"

#include <QAbstractItemView>
#include <QAccessible>

#include <functional>

namespace qv {

namespace {

QString accessibleName(const QModelIndex& index)
{
    // What Qt's row tells a screen reader: its accessible text, else its display text.
    const QString text = index.data(Qt::AccessibleTextRole).toString();
    return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
}

// Names are followed only while a screen reader may listen; one that comes later first hears them
// as they are then.
class Activation final : public QAccessible::ActivationObserver {
public:
    explicit Activation(std::function<void(bool)> changed)
        : m_changed(std::move(changed))
    {
        QAccessible::installActivationObserver(this);
    }
    ~Activation() override { QAccessible::removeActivationObserver(this); }
    void accessibilityActiveChanged(bool active) override { m_changed(active); }

private:
    std::function<void(bool)> m_changed;
};

} // namespace

QVAccessibleItemNames::QVAccessibleItemNames(QAbstractItemView& view)
    : QObject(&view)
    , m_view(view)
{
    QAbstractItemModel* model = view.model();
    Q_ASSERT(model);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                compare(topLeft.row(), bottomRight.row());
            });
    // Rows that moved, came or went make other rows stand in their places.
    connect(model, &QAbstractItemModel::rowsInserted, this, &QVAccessibleItemNames::compareAll);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &QVAccessibleItemNames::compareAll);
    connect(model, &QAbstractItemModel::rowsMoved, this, &QVAccessibleItemNames::compareAll);
    connect(model, &QAbstractItemModel::modelReset, this, &QVAccessibleItemNames::compareAll);
    connect(model, &QAbstractItemModel::layoutChanged, this, &QVAccessibleItemNames::compareAll);
    m_activation = std::make_unique<Activation>([this](bool active) {
        m_told.clear();
        if (active)
            compareAll();
    });
    compareAll();
}

QVAccessibleItemNames::~QVAccessibleItemNames() = default;

void QVAccessibleItemNames::compareAll()
{
    const int rows = m_view.model()->rowCount(m_view.rootIndex());
    if (std::size_t(rows) < m_told.size())
        m_told.resize(std::size_t(rows));
    compare(0, rows - 1);
}

void QVAccessibleItemNames::compare(int first, int last)
{
    if (!QAccessible::isActive()) {
        m_told.clear();
        return;
    }
    if (first < 0 || last < first)
        return;
    const QAbstractItemModel& model = *m_view.model();
    if (m_told.size() < std::size_t(last) + 1)
        m_told.resize(std::size_t(last) + 1);
    QAccessibleTableInterface* table = nullptr;
    for (int row = first; row <= last; ++row) {
        QString name = accessibleName(model.index(row, 0, m_view.rootIndex()));
        QString& told = m_told[std::size_t(row)];
        if (told == name && !told.isNull())
            continue;
        // A row never told before is told nothing: whoever reads it meets its name as it is.
        const bool wasTold = !told.isNull();
        told = name.isNull() ? QStringLiteral("") : std::move(name); // told, even when empty
        if (!wasTold)
            continue;
        if (!table) {
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&m_view);
            table = list ? list->tableInterface() : nullptr;
            if (!table)
                return;
        }
        if (QAccessibleInterface* cell = table->cellAt(row, 0)) {
            QAccessibleEvent event(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace qv
