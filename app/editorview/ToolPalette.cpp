#include "ToolPalette.h"

#include "QVColor.h"
#include "QVDivider.h"
#include "QVLocalized.h"
#include "QVRadioGroup.h"
#include "QVToolTipBubble.h"
#include "ToolButton.h"
#include "editor/EditorModel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// The short line between two groups of tools, with 4 points of space above and below.
QWidget* groupSeparator(QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setFixedSize(18, 9);
    (new QVDivider(QVColor::border, gap))->setGeometry(0, 4, 18, 1);
    return gap;
}

} // namespace

ToolPalette::ToolPalette(EditorModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("editor.toolPalette"));
    setFixedWidth(columnWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(4);
    bool firstGroup = true;
    // The tools are one choice: one Tab stop, on the current tool; the arrows go through them all.
    auto* tools = new QVRadioGroup(this);
    for (const auto& group : editorToolGroups()) {
        if (!firstGroup)
            layout->addWidget(groupSeparator(this), 0, Qt::AlignHCenter);
        firstGroup = false;
        for (EditorTool tool : group) {
            auto* button = new ToolButton(ToolButtonContent{.tool = tool}, ToolButton::ToolTipAlignment::leading, this);
            button->setObjectName(QStringLiteral("editor.tool.") + toString(tool));
            connect(button, &QAbstractButton::clicked, this, [this, tool] {
                m_model.setTool(tool);
                followModel(); // a click on the current tool changes nothing in the model
            });
            layout->addWidget(button, 0, Qt::AlignHCenter);
            m_toolButtons.emplace(tool, button);
            tools->add(button);
        }
    }
    layout->addStretch(1);
    m_undo = new ToolButton(ToolButtonContent{.systemImage = QStringLiteral("arrow.uturn.backward"),
                                              .title = QVLocalized("editor.undo.help"),
                                              .description = QVLocalized("editor.undo.description")},
                            ToolButton::ToolTipAlignment::bottomLeading, this);
    m_undo->setObjectName(QStringLiteral("editor.undo"));
    m_redo = new ToolButton(ToolButtonContent{.systemImage = QStringLiteral("arrow.uturn.forward"),
                                              .title = QVLocalized("editor.redo.help"),
                                              .description = QVLocalized("editor.redo.description")},
                            ToolButton::ToolTipAlignment::bottomLeading, this);
    m_redo->setObjectName(QStringLiteral("editor.redo"));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_model.undo(); });
    connect(m_redo, &QAbstractButton::clicked, this, [this] { m_model.redo(); });
    layout->addWidget(m_undo, 0, Qt::AlignHCenter);
    layout->addWidget(m_redo, 0, Qt::AlignHCenter);

    connect(&m_model, &EditorModel::toolChanged, this, &ToolPalette::followModel);
    connect(&m_model, &EditorModel::historyChanged, this, &ToolPalette::followModel);
    followModel();
}

void ToolPalette::followModel()
{
    for (const auto& [tool, button] : m_toolButtons)
        button->setSelected(tool == m_model.tool());
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
}

void ToolPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVColor::card.resolve(this));
}

} // namespace qv
