#include "ChangeReviewSheet.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSurface.h"
#include "QVSymbolButton.h"
#include "common/SheetBody.h"
#include "editorview/TextLines.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace qv {

namespace {

constexpr int tileSide = 28;
constexpr int valueLabelWidth = 42;
constexpr int valueLineLimit = 3;

QFont subtitleFont()
{
    return QVFont::text(11.5, QFont::Normal);
}

QFont valueFont()
{
    return QVFont::text(12, QFont::Normal);
}

// A symbol on a rounded well, tileSide points square.
QWidget* symbolTile(const QString& symbol, double size, QVDynamicColor color)
{
    auto* tile = new QVSurface(QVSurface::well(6));
    tile->setFixedSize(tileSide, tileSide);
    auto* view = new QVSymbolView(symbol, size, color, tile);
    view->setFixedSize(tileSide, tileSide);
    return tile;
}

// A value of the comparison: wrapped onto at most three lines, the last elided when it goes on.
class ValueText final : public QWidget {
public:
    ValueText(QString text, QVDynamicColor color, QWidget* parent = nullptr)
        : QWidget(parent), m_text(std::move(text)), m_color(color)
    {
        setFont(valueFont());
        setAccessibleName(m_text);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const auto lines = TextLines::wrapped(m_text, font(), width, valueLineLimit);
        return int(std::ceil(double(lines.size()) * QFontMetricsF(font()).lineSpacing()));
    }
    QSize sizeHint() const override { return QSize(200, heightForWidth(200)); }
    QSize minimumSizeHint() const override { return QSize(40, heightForWidth(40)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_color.resolve(this));
        const QFontMetricsF metrics(font());
        double y = metrics.ascent();
        for (const QString& line : TextLines::wrapped(m_text, font(), width(), valueLineLimit)) {
            painter.drawText(QPointF(0, y), line);
            y += metrics.lineSpacing();
        }
    }

private:
    QString m_text;
    QVDynamicColor m_color;
};

// The accept toggle of a row: a symbol and a title without a frame, in the text colour while the
// change is accepted.
QVSymbolButton* acceptToggle()
{
    auto* toggle = new QVSymbolButton(QString(), QString(), {.symbolSize = 12.5, .color = QVColor::textSecondary});
    toggle->setCheckable(true);
    toggle->setFont(QVFont::button());
    toggle->setCursor(Qt::PointingHandCursor);
    return toggle;
}

void display(QVSymbolButton& toggle, bool accepted)
{
    // The row names the toggle; its title only says what it stands at.
    const QString name = toggle.accessibleName();
    toggle.setChecked(accepted);
    toggle.setSymbol(ChangeReviewRowContent::toggleSymbol(accepted));
    toggle.setColor(accepted ? QVColor::text : QVColor::textSecondary);
    toggle.setTitle(ChangeReviewRowContent::toggleTitle(accepted));
    toggle.setAccessibleName(name);
    toggle.setLabel(ChangeReviewRowContent::toggleHelp(accepted));
    toggle.setAccessibleDescription(toggle.toolTip());
}

QWidget* valueLine(const ChangeReviewRowContent::ValueLine& line)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QVLabel(line.label, QVFont::meta(), QVColor::textMuted);
    label->setFixedWidth(valueLabelWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Both texts stand on one baseline.
    const double shift = QFontMetricsF(valueFont()).ascent() - QFontMetricsF(QVFont::meta()).ascent();
    label->setContentsMargins(0, std::max(0, int(std::lround(shift))), 0, 0);
    layout->addWidget(label, 0, Qt::AlignTop);
    layout->addWidget(new ValueText(line.value, line.isEmpty ? QVColor::textMuted : QVColor::textSecondary), 1);
    return row;
}

QWidget* comparison(const ChangeReviewRowContent& content)
{
    if (content.visibilityText) {
        auto* label = new QVLabel(*content.visibilityText, valueFont(), QVColor::textSecondary);
        label->setWordWrap(true);
        return label;
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    for (const ChangeReviewRowContent::ValueLine& line : content.lines)
        layout->addWidget(valueLine(line));
    return column;
}

QVDivider* divider()
{
    return new QVDivider(QVColor::border);
}

} // namespace

ChangeReviewSheet::ChangeReviewSheet(DocumentChangeSet changeSet, Actions actions, QWidget* window)
    : SheetDialog(QStringLiteral("app.quillora.changeReview"), window, QVColor::card)
    , m_review(std::move(changeSet))
    , m_actions(std::move(actions))
{
    setWindowTitle(QVLocalized("editor.ai.review.title"));
    setAccessibleName(windowTitle());
    // Its changes scroll: on a screen with less room it is smaller, its buttons still in view.
    setFixedSize(sheetSize.boundedTo(SheetBody::room(*this)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(divider());
    layout->addWidget(buildContent(), 1);
    layout->addWidget(divider());
    layout->addWidget(buildFooter());
    refresh();
}

QWidget* ChangeReviewSheet::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(symbolTile(QStringLiteral("sparkles"), 18, QVColor::text), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new QVLabel(QVLocalized("editor.ai.review.title"), QVFont::sheetTitle(), QVColor::text));
    auto* subtitle = new QVLabel(QVLocalized("editor.ai.review.subtitle"), subtitleFont(), QVColor::textSecondary);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    layout->addLayout(titles, 1);
    if (const std::optional<QString> count = m_review.countText()) {
        auto* label = new QVLabel(*count, QVFont::meta(), QVColor::textMuted);
        label->setObjectName(QStringLiteral("review.count"));
        label->setContentsMargins(0, 5, 0, 0);
        layout->addWidget(label, 0, Qt::AlignTop);
    }
    return header;
}

QWidget* ChangeReviewSheet::buildContent()
{
    if (m_review.changeSet().changes().empty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("review.noChanges"));
        auto* layout = new QVBoxLayout(empty);
        layout->setSpacing(12);
        layout->addStretch(1);
        layout->addWidget(new QVSymbolView(QStringLiteral("checkmark.circle"), 28, QVColor::textSecondary), 0,
                          Qt::AlignHCenter);
        layout->addWidget(new QVLabel(QVLocalized("editor.ai.review.noChanges"), QVFont::itemTitle(), QVColor::text), 0,
                          Qt::AlignHCenter);
        layout->addWidget(new QVLabel(QVLocalized("editor.ai.review.noChanges.detail"), QVFont::meta(),
                                      QVColor::textMuted),
                          0, Qt::AlignHCenter);
        layout->addStretch(1);
        return empty;
    }
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("review.changes"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Each change's button takes the keyboard and scrolls itself into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    m_rowColumn = new QVBoxLayout(column);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(0);
    m_rowColumn->addStretch(1);
    m_scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget() turned it on: the rows lie on the sheet's face
    // More rows once the end of those made comes near, or while they do not fill the view.
    const auto moreWhenNearTheEnd = [this] {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        if (bar->value() >= bar->maximum() - m_scroll->viewport()->height())
            makeMoreRows();
    };
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, moreWhenNearTheEnd);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, moreWhenNearTheEnd);
    makeMoreRows();
    return m_scroll;
}

void ChangeReviewSheet::makeMoreRows()
{
    const std::vector<DocumentChange>& changes = m_review.changeSet().changes();
    const std::size_t end = std::min(changes.size(), m_rows.size() + std::size_t(rowsPerBatch));
    for (std::size_t index = m_rows.size(); index < end; ++index) {
        const DocumentChange& change = changes[index];
        const ChangeReviewRowContent content = ChangeReviewRowContent::of(change);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("review.row.%1").arg(index));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(20, 16, 20, 16);
        layout->setSpacing(16);
        layout->addWidget(symbolTile(content.iconName, 15, QVColor::textSecondary), 0, Qt::AlignTop);

        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        auto* kind = new QHBoxLayout;
        kind->setSpacing(8);
        kind->addWidget(new QVLabel(content.kindTitle, QVFont::itemTitle(), QVColor::text));
        if (content.stepText)
            kind->addWidget(new QVLabel(*content.stepText, QVFont::meta(), QVColor::textMuted));
        kind->addStretch(1);
        column->addLayout(kind);
        column->addWidget(comparison(content));
        layout->addLayout(column, 1);

        auto* toggle = acceptToggle();
        toggle->setObjectName(QStringLiteral("review.accept.%1").arg(index));
        toggle->setAccessibleName(content.stepText ? content.kindTitle + QStringLiteral(", ") + *content.stepText
                                                   : content.kindTitle);
        connect(toggle, &QAbstractButton::clicked, this, [this, id = change.id] {
            m_review.toggle(id);
            refresh();
        });
        layout->addWidget(toggle, 0, Qt::AlignTop);

        const int at = m_rowColumn->count() - 1; // before the closing stretch
        m_rowColumn->insertWidget(at, row);
        m_rowColumn->insertWidget(at + 1, divider());
        m_rows.push_back(Row{change.id, toggle});
    }
    refresh();
}

QWidget* ChangeReviewSheet::buildFooter()
{
    auto* footer = new QWidget;
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    const auto button = [&](const QString& name, const QString& title, QVButtonStyle style) {
        auto* made = new QVButton(title, style);
        made->setObjectName(name);
        made->setAccessibleName(title);
        return made;
    };
    m_undo = button(QStringLiteral("review.undo"), QVLocalized("editor.ai.review.undo"), QVSecondaryButtonStyle{});
    m_undo->setSymbol(QStringLiteral("arrow.uturn.backward"));
    m_cancel = button(QStringLiteral("review.cancel"), QVLocalized("common.cancel"), QVSecondaryButtonStyle{});
    m_acceptAll = button(QStringLiteral("review.acceptAll"), QVLocalized("editor.ai.review.acceptAll"),
                         QVSecondaryButtonStyle{});
    m_apply = button(QStringLiteral("review.apply"), m_review.applyTitle(), QVPrimaryButtonStyle{});
    m_done = button(QStringLiteral("review.done"), QVLocalized("common.done"), QVPrimaryButtonStyle{});
    layout->addWidget(m_undo);
    layout->addWidget(m_cancel);
    layout->addStretch(1);
    layout->addWidget(m_acceptAll);
    layout->addWidget(m_apply);
    layout->addWidget(m_done);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onCancel)
            m_actions.onCancel();
    });
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onDone)
            m_actions.onDone();
    });
    connect(m_acceptAll, &QAbstractButton::clicked, this, [this] {
        m_review.acceptAll();
        refresh();
    });
    connect(m_apply, &QAbstractButton::clicked, this, [this] {
        const std::optional<QSet<DocumentChangeID>> accepted = m_review.apply();
        if (!accepted)
            return;
        refresh();
        if (m_actions.onApply)
            m_actions.onApply(*accepted);
    });
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        if (!m_review.hasApplied())
            return;
        m_review.undo();
        refresh();
        if (m_actions.onUndo)
            m_actions.onUndo();
    });
    return footer;
}

void ChangeReviewSheet::refresh()
{
    if (!m_done)
        return; // still being built
    const ChangeReview::Footer footer = m_review.footer();
    m_undo->setVisible(footer == ChangeReview::Footer::applied);
    m_cancel->setVisible(footer == ChangeReview::Footer::reviewing);
    m_acceptAll->setVisible(footer == ChangeReview::Footer::reviewing);
    m_apply->setVisible(footer == ChangeReview::Footer::reviewing);
    m_done->setVisible(footer != ChangeReview::Footer::reviewing);
    m_apply->setText(m_review.applyTitle());
    m_apply->setAccessibleName(m_review.applyTitle());
    m_apply->setEnabled(m_review.canApply());
    // Return presses the confirming button of the state (nothing while Apply is unavailable).
    m_apply->setDefault(footer == ChangeReview::Footer::reviewing);
    m_done->setDefault(footer != ChangeReview::Footer::reviewing);
    for (const Row& row : m_rows) {
        display(*row.toggle, m_review.isAccepted(row.id));
        row.toggle->setEnabled(!m_review.hasApplied());
    }
}

QAbstractButton* ChangeReviewSheet::toggleButton(const DocumentChangeID& id) const
{
    for (const Row& row : m_rows) {
        if (row.id == id)
            return row.toggle;
    }
    return nullptr;
}

void ChangeReviewSheet::reject()
{
    if (m_review.footer() == ChangeReview::Footer::reviewing && m_actions.onCancel)
        m_actions.onCancel();
}

} // namespace qv
