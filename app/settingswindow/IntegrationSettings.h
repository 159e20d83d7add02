#pragma once

#include "SettingsPane.h"

namespace qv {

// The integrations section: nothing to set yet, only the integration that is planned.
class IntegrationSettings : public SettingsPane {
    Q_OBJECT

public:
    explicit IntegrationSettings(QWidget* parent = nullptr);
};

} // namespace qv
