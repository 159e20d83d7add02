#pragma once

// A capture engine on fakes of the desktop, driven in virtual time, for the capture-time panels.
#include "../../../capture/tests/CaptureCoordinatorTest.h"
#include "OwnWindows.h"

#include <algorithm>

namespace qv {

class CaptureHudTest : public CaptureCoordinatorTest {
protected:
    static inline const QPointF savePoint{120, 110};

    CaptureHudTest() { m_inspector->place(savePoint, control(QStringLiteral("Save"))); }

    // A click on the "Save" control, written as a step.
    void clickSave()
    {
        press(savePoint);
        wait(2s);
    }

    // Whether the capture layer keeps that window out of screenshots and movies now.
    static bool isOwnWindow(quint32 windowID)
    {
        const std::vector<quint32> ids = OwnWindows::ids();
        return std::ranges::find(ids, windowID) != ids.end();
    }
};

} // namespace qv
