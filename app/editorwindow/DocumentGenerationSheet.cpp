#include "DocumentGenerationSheet.h"

#include "QVAccessibility.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSegmentedControl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qv {

namespace {

template <typename Enum>
QString nameWithPrefix(const char* prefix, Enum value)
{
    return QVLocalized(QLatin1StringView(prefix) + toString(value));
}

template <typename Enum>
QStringList displayNames()
{
    QStringList names;
    for (Enum value : allCases<Enum>())
        names.append(DocumentGenerationSheet::displayName(value));
    return names;
}

template <typename Enum>
int indexOf(Enum value)
{
    const auto cases = allCases<Enum>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

QString DocumentGenerationSheet::displayName(DocumentAudience audience)
{
    return nameWithPrefix("editor.ai.audience.", audience);
}

QString DocumentGenerationSheet::displayName(DocumentDetailLevel detail)
{
    return nameWithPrefix("editor.ai.detail.", detail);
}

QString DocumentGenerationSheet::displayName(DocumentTone tone)
{
    return nameWithPrefix("editor.ai.tone.", tone);
}

QString DocumentGenerationSheet::displayName(DocumentOutputLanguage language)
{
    return nameWithPrefix("editor.ai.language.", language);
}

DocumentGenerationSheet::DocumentGenerationSheet(DocumentGenerationPreferences preferences,
                                                 std::function<void()> onCancel,
                                                 std::function<void(const DocumentGenerationPreferences&)> onGenerate,
                                                 QWidget* window)
    : SheetDialog(QStringLiteral("app.quillora.generationOptions"), window, QVColor::card)
    , m_preferences(preferences)
    , m_onCancel(std::move(onCancel))
    , m_onGenerate(std::move(onGenerate))
{
    setWindowTitle(QVLocalized("editor.ai.options.title"));
    setAccessibleName(windowTitle());
    setFixedWidth(sheetWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 20, 20, 20);
    headerLayout->setSpacing(4);
    headerLayout->addWidget(new QVLabel(QVLocalized("editor.ai.options.title"), QVFont::sheetTitle(), QVColor::text));
    auto* subtitle = new QVLabel(QVLocalized("editor.ai.options.subtitle"), QVFont::text(11.5, QFont::Normal),
                                 QVColor::textSecondary);
    subtitle->setWordWrap(true);
    headerLayout->addWidget(subtitle);
    layout->addWidget(header);
    layout->addWidget(new QVDivider(QVColor::border));

    m_audience = menuPicker(&DocumentGenerationPreferences::audience);
    m_tone = menuPicker(&DocumentGenerationPreferences::tone);
    m_language = menuPicker(&DocumentGenerationPreferences::outputLanguage);
    m_detail = new QVSegmentedControl(displayNames<DocumentDetailLevel>());
    m_detail->setCurrentIndex(indexOf(m_preferences.detailLevel));
    connect(m_detail, &QVSegmentedControl::activated, this,
            [this](int index) { m_preferences.detailLevel = allCases<DocumentDetailLevel>().at(std::size_t(index)); });

    auto* choices = new QWidget;
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->setContentsMargins(20, 20, 20, 20);
    choicesLayout->setSpacing(20);
    choicesLayout->addWidget(choice(QStringLiteral("editor.ai.options.audience"), m_audience));
    choicesLayout->addWidget(choice(QStringLiteral("editor.ai.options.detail"), m_detail));
    choicesLayout->addWidget(choice(QStringLiteral("editor.ai.options.tone"), m_tone));
    choicesLayout->addWidget(choice(QStringLiteral("editor.ai.options.language"), m_language));
    layout->addWidget(choices);
    layout->addWidget(new QVDivider(QVColor::border));

    auto* footer = new QWidget;
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(16, 16, 16, 16);
    footerLayout->setSpacing(8);
    footerLayout->addStretch(1);
    m_cancel = new QVButton(QVLocalized("common.cancel"), QVSecondaryButtonStyle{});
    m_cancel->setObjectName(QStringLiteral("generation.cancel"));
    m_cancel->setAccessibleName(m_cancel->text());
    m_generate = new QVButton(QVLocalized("editor.ai.options.generate"), QVPrimaryButtonStyle{});
    m_generate->setObjectName(QStringLiteral("generation.generate"));
    m_generate->setAccessibleName(m_generate->text());
    m_generate->setDefault(true); // Return
    footerLayout->addWidget(m_cancel);
    footerLayout->addWidget(m_generate);
    layout->addWidget(footer);

    // As tall as its content at its width, the help texts wrapped.
    setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(sheetWidth) : layout->totalSizeHint().height());

    connect(m_cancel, &QAbstractButton::clicked, this, &DocumentGenerationSheet::reject);
    connect(m_generate, &QAbstractButton::clicked, this, [this] {
        if (m_onGenerate)
            m_onGenerate(m_preferences);
    });
}

QWidget* DocumentGenerationSheet::choice(const QString& titleKey, QWidget* control)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* label = new QVBoxLayout;
    label->setSpacing(2);
    auto* title = new QVLabel(QVLocalized(titleKey), QVFont::text(12.5, QFont::Medium), QVColor::text);
    label->addWidget(title);
    auto* help = new QVLabel(QVLocalized(titleKey + QStringLiteral(".help")), QVFont::meta(), QVColor::textMuted);
    help->setWordWrap(true);
    label->addWidget(help);
    layout->addLayout(label);
    if (qobject_cast<QComboBox*>(control))
        layout->addWidget(control); // the full width
    else
        layout->addWidget(control, 0, Qt::AlignLeft); // its natural width
    QVAccessibility::setLabel(*title, *control);
    return column;
}

template <typename Enum>
QComboBox* DocumentGenerationSheet::menuPicker(Enum DocumentGenerationPreferences::*field)
{
    auto* picker = new QComboBox;
    for (Enum value : allCases<Enum>())
        picker->addItem(displayName(value));
    picker->setCurrentIndex(indexOf(m_preferences.*field));
    connect(picker, &QComboBox::activated, this,
            [this, field](int index) { m_preferences.*field = allCases<Enum>().at(std::size_t(index)); });
    return picker;
}

void DocumentGenerationSheet::reject()
{
    if (m_onCancel)
        m_onCancel();
}

} // namespace qv
