#pragma once

#include "DocumentGenerationPreferences.h"
#include "SheetDialog.h"

#include <functional>

class QComboBox;

namespace qv {

class QVButton;
class QVSegmentedControl;

// The options sheet before the cloud model writes a guide: for which audience, in how much detail,
// in which tone and in which language. It edits its own copy of the preferences and hands them over
// only through Generate; it saves nothing. 500 points wide, as tall as its content.
class DocumentGenerationSheet final : public SheetDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 500;

    DocumentGenerationSheet(DocumentGenerationPreferences preferences, std::function<void()> onCancel,
                            std::function<void(const DocumentGenerationPreferences&)> onGenerate, QWidget* window);

    const DocumentGenerationPreferences& preferences() const { return m_preferences; }

    QComboBox* audiencePicker() const { return m_audience; }
    QVSegmentedControl* detailPicker() const { return m_detail; }
    QComboBox* tonePicker() const { return m_tone; }
    QComboBox* languagePicker() const { return m_language; }
    QVButton* cancelButton() const { return m_cancel; }
    QVButton* generateButton() const { return m_generate; }

    // The shown name of a case: its enumeration's key prefix followed by the case name.
    static QString displayName(DocumentAudience audience);
    static QString displayName(DocumentDetailLevel detail);
    static QString displayName(DocumentTone tone);
    static QString displayName(DocumentOutputLanguage language);

public Q_SLOTS:
    // Escape and the window's close are Cancel.
    void reject() override;

private:
    QWidget* choice(const QString& titleKey, QWidget* control);
    template <typename Enum>
    QComboBox* menuPicker(Enum DocumentGenerationPreferences::*field);

    DocumentGenerationPreferences m_preferences;
    std::function<void()> m_onCancel;
    std::function<void(const DocumentGenerationPreferences&)> m_onGenerate;
    QComboBox* m_audience = nullptr;
    QVSegmentedControl* m_detail = nullptr;
    QComboBox* m_tone = nullptr;
    QComboBox* m_language = nullptr;
    QVButton* m_cancel = nullptr;
    QVButton* m_generate = nullptr;
};

} // namespace qv
