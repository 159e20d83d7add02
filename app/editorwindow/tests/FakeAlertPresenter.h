#pragma once

#include "common/EditorAlert.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::test {

// Keeps the alerts an editor shows; the test answers the latest one.
class FakeAlertPresenter final : public EditorAlertPresenter {
public:
    void present(const EditorAlert& alert, Answer answer) override
    {
        shown.push_back(alert);
        m_answer = std::move(answer);
    }

    void answer(std::size_t button)
    {
        ASSERT_TRUE(m_answer) << "no alert is waiting for an answer";
        Answer answer = std::exchange(m_answer, {});
        answer(button);
    }
    bool isWaiting() const { return bool(m_answer); }

    std::vector<EditorAlert> shown;

private:
    Answer m_answer;
};

} // namespace qv::test
