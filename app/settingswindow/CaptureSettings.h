#pragma once

#include "RegionSelection.h"
#include "SettingsPane.h"

#include <QRectF>

#include <optional>

namespace qv {

class AppSettings;
class QVLabel;
class SettingsControlRow;

// The capture section: the mode, target and screen region every capture starts with, and the two
// options of the steps it records. Every control writes its setting at once.
class CaptureSettings : public SettingsPane {
    Q_OBJECT

public:
    // Without a region selection the region can be seen but not chosen here.
    CaptureSettings(AppSettings& settings, RegionSelection selectRegion, QWidget* parent = nullptr);

    // "Not set", or the region's width and height cut to whole points: "1280 × 720".
    static QString regionSummary(const std::optional<QRectF>& region);

private:
    void followTarget();

    AppSettings& m_settings;
    SettingsControlRow* m_regionRow;
    QVLabel* m_regionSummary;
    QVLabel* m_regionHint;
};

} // namespace qv
