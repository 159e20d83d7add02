#include "PageInspector.h"

#include "CaptureInfoSection.h"
#include "editor/EditorModel.h"
#include "FramingSection.h"
#include "InspectorEdits.h"
#include "InspectorWidgets.h"
#include "PageInspectorContent.h"
#include "QVButton.h"
#include "QVChip.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "StepIntelligenceSection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qv {

using InspectorWidgets::addSection;
using InspectorWidgets::wrappedText;

// Several selected steps: skip or include them all, merge them when they are neighbours, delete.
class PageInspector::MultipleSelectionPanel final : public QWidget {
public:
    explicit MultipleSelectionPanel(EditorModel& model)
    {
        setObjectName(QStringLiteral("inspector.selection"));
        auto* layout = InspectorWidgets::panelLayout(this, 16);
        m_title = new QVSectionLabel(QString());
        layout->addWidget(m_title);
        layout->addWidget(wrappedText(QVLocalized("inspector.selection.hint"), QVColor::textMuted));
        auto* buttons = new QVBoxLayout;
        buttons->setSpacing(8);
        m_skip = addButton(buttons, QStringLiteral("inspector.selection.skip"));
        m_merge = addButton(buttons, QStringLiteral("inspector.selection.merge"));
        m_delete = addButton(buttons, QStringLiteral("inspector.selection.delete"));
        layout->addLayout(buttons);
        m_notMergeable = wrappedText(QVLocalized("inspector.selection.notMergeable"), QVColor::textMuted);
        m_notMergeable->setObjectName(QStringLiteral("inspector.selection.notMergeable"));
        layout->addWidget(m_notMergeable);
        connect(m_skip, &QAbstractButton::clicked, this, [&model] { model.toggleSkipSelection(); });
        connect(m_merge, &QAbstractButton::clicked, this, [&model] { mergeSelectedSteps(model); });
        connect(m_delete, &QAbstractButton::clicked, this, [&model] { model.deleteSelection(); });
    }

    void setContent(const MultipleSelectionContent& content)
    {
        m_title->setTitle(content.title);
        m_skip->setText(content.skipTitle);
        m_merge->setText(content.mergeTitle);
        m_merge->setEnabled(content.canMerge);
        m_delete->setText(content.deleteTitle);
        m_notMergeable->setVisible(!content.canMerge);
    }

private:
    static QVButton* addButton(QVBoxLayout* buttons, const QString& name)
    {
        auto* button = new QVButton(QString(), QVSecondaryButtonStyle{});
        button->setObjectName(name);
        buttons->addWidget(button, 0, Qt::AlignLeft);
        return button;
    }

    QVSectionLabel* m_title;
    QVButton* m_skip;
    QVButton* m_merge;
    QVButton* m_delete;
    QVLabel* m_notMergeable;
};

namespace {

// The caption's editor on a card with a thin outline; its placeholder shows while it is empty.
QPlainTextEdit* addCaptionEditor(QBoxLayout* parent)
{
    auto* box = new InspectorWidgets::OutlinedBox(QVColor::border, true);
    box->setFixedHeight(92);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* editor = new QPlainTextEdit;
    editor->setObjectName(QStringLiteral("inspector.step.caption"));
    editor->setAccessibleName(QVLocalized("editor.caption"));
    editor->setPlaceholderText(QVLocalized("editor.caption.placeholder"));
    editor->setFont(QVFont::text(12.5, QFont::Normal));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setTabChangesFocus(true);
    // The card below shows through.
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(colours);
    layout->addWidget(editor);
    parent->addWidget(box);
    return editor;
}

} // namespace

// One step: header, title and caption, then a hint for a note or section, or the intelligence,
// framing and capture information of a captured step.
class PageInspector::StepPanel final : public QWidget {
public:
    explicit StepPanel(EditorModel& model)
    {
        setObjectName(QStringLiteral("inspector.step"));
        auto* layout = InspectorWidgets::panelLayout(this, 20);

        m_header = new QVSectionLabel(QString());
        m_header->setObjectName(QStringLiteral("inspector.step.header"));
        m_skipped = new QVChip(QVLocalized("editor.skipped"));
        m_skipped->setObjectName(QStringLiteral("inspector.step.skipped"));
        InspectorWidgets::addHeaderRow(layout, m_header, m_skipped);

        auto* titleBlock = addSection(layout);
        titleBlock->addWidget(new QVSectionLabel(QVLocalized("editor.title")));
        m_title = InspectorWidgets::textField(QVLocalized("editor.title"));
        m_title->setObjectName(QStringLiteral("inspector.step.title"));
        m_title->setPlaceholderText(QVLocalized("editor.title"));
        titleBlock->addWidget(m_title);
        connect(m_title, &QLineEdit::textEdited, this,
                [this, &model](const QString& text) { setStepText(model, m_stepID, StepTextField::title, text); });

        auto* captionBlock = addSection(layout);
        captionBlock->addWidget(new QVSectionLabel(QVLocalized("editor.caption")));
        m_caption = addCaptionEditor(captionBlock);
        connect(m_caption, &QPlainTextEdit::textChanged, this, [this, &model] {
            setStepText(model, m_stepID, StepTextField::caption, m_caption->toPlainText());
        });

        m_hint = wrappedText(QString(), QVColor::textMuted);
        m_hint->setObjectName(QStringLiteral("inspector.step.hint"));
        layout->addWidget(m_hint);
        m_intelligence = new StepIntelligenceSection;
        layout->addWidget(m_intelligence);
        m_framing = new FramingSection(model);
        layout->addWidget(m_framing);
        m_captureInfo = new CaptureInfoSection;
        layout->addWidget(m_captureInfo);
    }

    void setContent(const StepPanelContent& content)
    {
        m_stepID = content.stepID;
        m_header->setTitle(content.header);
        m_skipped->setVisible(content.isSkipped);
        InspectorWidgets::showText(*m_title, content.title);
        if (m_caption->toPlainText() != content.caption) {
            const QSignalBlocker quiet(m_caption);
            m_caption->setPlainText(content.caption);
        }
        m_hint->setVisible(content.textBlockHint.has_value());
        m_hint->setText(content.textBlockHint.value_or(QString()));
        m_intelligence->setVisible(content.intelligence.has_value());
        if (content.intelligence)
            m_intelligence->setContent(*content.intelligence);
        m_framing->setVisible(content.framing.has_value());
        if (content.framing)
            m_framing->setContent(content.stepID, *content.framing);
        m_captureInfo->setVisible(!content.isTextBlock());
        m_captureInfo->setRows(content.captureInfo);
    }

private:
    QUuid m_stepID;
    QVSectionLabel* m_header;
    QVChip* m_skipped;
    QLineEdit* m_title;
    QPlainTextEdit* m_caption;
    QVLabel* m_hint;
    StepIntelligenceSection* m_intelligence;
    FramingSection* m_framing;
    CaptureInfoSection* m_captureInfo;
};

PageInspector::PageInspector(EditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_multipleSelection(new MultipleSelectionPanel(model))
    , m_step(new StepPanel(model))
{
    setObjectName(QStringLiteral("inspector.page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_multipleSelection);
    layout->addWidget(m_step);
    layout->addStretch(1);
    connect(&model, &EditorModel::sessionChanged, this, &PageInspector::refresh);
    connect(&model, &EditorModel::selectedStepIDsChanged, this, &PageInspector::refresh);
    refresh();
}

PageInspector::~PageInspector() = default;

void PageInspector::refresh()
{
    const PageInspectorContent content = pageInspectorContent(m_model);
    const auto* multiple = std::get_if<MultipleSelectionContent>(&content);
    const auto* step = std::get_if<StepPanelContent>(&content);
    if (multiple)
        m_multipleSelection->setContent(*multiple);
    if (step)
        m_step->setContent(*step);
    m_multipleSelection->setVisible(multiple != nullptr);
    m_step->setVisible(step != nullptr);
}

} // namespace qv
