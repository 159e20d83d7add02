#pragma once

#include "ConnectionTest.h"
#include "IntelligenceLogEntry.h"
#include "QVColor.h"
#include "SettingsPane.h"

class QLineEdit;
class QVBoxLayout;

namespace qv {

class AppSettings;
class QVSpinner;
class IntelligenceDiagnostics;
class QVLinkButton;
class QVButton;
class QVLabel;
class QVSegmentedControl;
class QVSlider;
class SettingsToggle;
class QVSymbolLabel;

// The intelligence section: framing of new steps, local or cloud planning with the cloud model's
// endpoint, model and API key, the connection test and the consent to send redacted screenshots,
// the cloud service's usage counters and the program's activity log.
//
// The API key field never shows a stored key: it is empty, the status beside it says whether the
// keyring holds one, and a key typed into it is stored when the field is left, Return is pressed
// or the pane goes (another section, the window closing); never at every keystroke, so no part of
// a key is ever stored. A key the settings refuse
// (a pasted line break, for one) leaves the stored key and shows why. The keyring is first asked
// for the stored key when the pane shows the cloud settings: a locked keyring may then ask for its
// password.
class IntelligenceSettings : public SettingsPane {
    Q_OBJECT

public:
    IntelligenceSettings(AppSettings& settings, IntelligenceDiagnostics& diagnostics, ConnectionTester tester,
                         QWidget* parent = nullptr);

    ConnectionTest& connectionTest() const { return *m_test; }

    // The label of a log line's operation: the connection test's own, "planning" for any other.
    static QString operationLabel(const QString& operation);
    struct LevelLook {
        QString symbol;
        QVDynamicColor color;
    };
    static LevelLook levelLook(IntelligenceLogLevel level);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildFraming();
    void buildPlanning();
    void buildUsage();
    void buildLog();
    void commitKey();
    void followProvider();
    void followCredential();
    void followConnection();
    void followUsage();
    void followLog();

    AppSettings& m_settings;
    IntelligenceDiagnostics& m_diagnostics;
    ConnectionTest* m_test;

    QVSlider* m_tightness = nullptr;
    QVLabel* m_tightnessValue = nullptr;
    QWidget* m_tightnessRow = nullptr;
    QVSegmentedControl* m_provider = nullptr;
    QVLabel* m_providerDetail = nullptr;
    QWidget* m_cloud = nullptr;
    QLineEdit* m_endpoint = nullptr;
    QLineEdit* m_model = nullptr;
    QLineEdit* m_key = nullptr;
    QVSymbolLabel* m_keyStatus = nullptr;
    QVLabel* m_keyRefusal = nullptr;
    QVLinkButton* m_removeKey = nullptr;
    QVButton* m_testButton = nullptr;
    QVSpinner* m_spinner = nullptr;
    QVSymbolLabel* m_connectionStatus = nullptr;
    QVLabel* m_planningTotal = nullptr;
    QVLabel* m_planningResult = nullptr;
    QVLabel* m_connectionTotal = nullptr;
    QVLabel* m_connectionResult = nullptr;
    QVLabel* m_visualSamples = nullptr;
    QVLabel* m_lastUsed = nullptr;
    QVButton* m_resetUsage = nullptr;
    QVButton* m_clearLog = nullptr;
    QVLabel* m_logEmpty = nullptr;
    QWidget* m_logList = nullptr;
    QVBoxLayout* m_logRows = nullptr;
};

} // namespace qv
