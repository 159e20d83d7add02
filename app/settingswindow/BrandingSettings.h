#pragma once

#include "BrandPresets.h"
#include "SettingsDialogs.h"
#include "SettingsPane.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class AppSettings;
class QVLinkButton;
class QVSwatch;
class QVLabel;
class QVSegmentedControl;
class SettingsControlRow;
class QVSwitch;

// The branding and layout section: the default export format, the PDF page layout (a ready-made
// layout or paper, density and cover one by one), the brand kit (name, logo, accent, footer), the
// watermark, and brand presets exported to and imported from files, each outcome told in an alert.
class BrandingSettings : public SettingsPane {
    Q_OBJECT

public:
    BrandingSettings(AppSettings& settings, SettingsDialogs dialogs, QWidget* parent = nullptr);

private:
    void buildFormat();
    void buildLayout();
    void buildBrand();
    void buildPresets();
    QWidget* makeLogoControl();
    QWidget* makeAccentControl();
    void chooseLogo();
    void exportPreset();
    void importPreset();
    void showNotice(const BrandPresetNotice& notice);
    void followFormat();
    void followLayout();
    void followLogo();
    void followAccent();

    AppSettings& m_settings;
    SettingsDialogs m_dialogs;

    SettingsControlRow* m_formatRow = nullptr;
    QVSegmentedControl* m_format = nullptr;
    SettingsControlRow* m_presetRow = nullptr;
    QComboBox* m_preset = nullptr;
    QComboBox* m_paper = nullptr;
    SettingsControlRow* m_densityRow = nullptr;
    QComboBox* m_density = nullptr;
    QVSwitch* m_cover = nullptr;
    QLabel* m_logoPreview = nullptr;
    QPushButton* m_removeLogo = nullptr;
    QVSwatch* m_swatch = nullptr;
    QVLabel* m_accentText = nullptr;
    QVLinkButton* m_defaultAccent = nullptr;
};

} // namespace qv
