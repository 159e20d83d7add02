#pragma once

#include "SettingsDialogs.h"
#include "SettingsPane.h"
#include "StorageMaintenanceActions.h"

#include <functional>

class QVBoxLayout;

namespace qv {

class AppSettings;
class PathLabel;
class QVButton;
class QVLabel;
class QVStepper;
class SettingsControlRow;
class StoragePresenter;

// The storage section: where the library lives, the image quality of exports, how much space the
// library takes with the removal of unused media, and the retention policy applied by hand (find
// the projects it would delete, then delete them after a confirmation). Nothing runs on its own.
class StorageSettings : public SettingsPane {
    Q_OBJECT

public:
    // Without `revealFolder` the library folder cannot be shown in the file manager from here.
    StorageSettings(AppSettings& settings, StorageMaintenanceActions maintenance, SettingsDialogs dialogs,
                    std::function<void(const QString&)> revealFolder, QWidget* parent = nullptr);

    StoragePresenter& presenter() const { return *m_presenter; }

private:
    void buildLocation();
    void buildQuality();
    void buildDisk();
    void buildRetention();
    void followLocation();
    void followPolicy();
    void followWork();
    void confirmDeletion();

    AppSettings& m_settings;
    StoragePresenter* m_presenter;
    SettingsDialogs m_dialogs;
    std::function<void(const QString&)> m_revealFolder;

    PathLabel* m_path = nullptr;
    QVButton* m_resetLocation = nullptr;
    QVLabel* m_qualitySummary = nullptr;
    QVLabel* m_notMeasured = nullptr;
    QWidget* m_figures = nullptr;
    QVLabel* m_librarySize = nullptr;
    QVLabel* m_reclaimable = nullptr;
    QVButton* m_measure = nullptr;
    QVButton* m_prune = nullptr;
    QVLabel* m_pruneSummary = nullptr;
    QVLabel* m_skipped = nullptr;
    SettingsControlRow* m_daysRow = nullptr;
    QVLabel* m_days = nullptr;
    QVStepper* m_daysStepper = nullptr;
    SettingsControlRow* m_countRow = nullptr;
    QVLabel* m_count = nullptr;
    QVStepper* m_countStepper = nullptr;
    QVLabel* m_policySummary = nullptr;
    QWidget* m_manual = nullptr;
    QVButton* m_find = nullptr;
    QVButton* m_delete = nullptr;
    QWidget* m_candidateList = nullptr;
    QVBoxLayout* m_candidateRows = nullptr;
    QVLabel* m_noCandidates = nullptr;
    QVLabel* m_deletionSummary = nullptr;
};

} // namespace qv
