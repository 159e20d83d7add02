#pragma once

#include "shell/OnboardingWindow.h"

#include <QObject>

#include <optional>

namespace qv {

// The page the first-run wizard shows, and the walk through its five pages in order. Nothing has
// to be granted or chosen to go on: every page can be passed.
class OnboardingNavigation : public QObject {
    Q_OBJECT

public:
    explicit OnboardingNavigation(OnboardingPage page = OnboardingPage::welcome, QObject* parent = nullptr);

    OnboardingPage page() const { return m_page; }
    void setPage(OnboardingPage page);

    // The page after or before `page`; none after the last and before the first.
    static std::optional<OnboardingPage> next(OnboardingPage page);
    static std::optional<OnboardingPage> previous(OnboardingPage page);

    // Back goes to the page before; on the first page it stays.
    void back();
    // Forward goes to the next page; on the last page it does nothing and answers true: the wizard
    // is to finish.
    bool forward();

Q_SIGNALS:
    void pageChanged(qv::OnboardingPage page);

private:
    OnboardingPage m_page;
};

} // namespace qv
