#include "OnboardingNavigation.h"

namespace qv {

namespace {

constexpr int lastPage = int(OnboardingPage::captureMode);

} // namespace

OnboardingNavigation::OnboardingNavigation(OnboardingPage page, QObject* parent)
    : QObject(parent)
    , m_page(page)
{
}

void OnboardingNavigation::setPage(OnboardingPage page)
{
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged(page);
}

std::optional<OnboardingPage> OnboardingNavigation::next(OnboardingPage page)
{
    if (int(page) >= lastPage)
        return std::nullopt;
    return OnboardingPage(int(page) + 1);
}

std::optional<OnboardingPage> OnboardingNavigation::previous(OnboardingPage page)
{
    if (int(page) <= 0)
        return std::nullopt;
    return OnboardingPage(int(page) - 1);
}

void OnboardingNavigation::back()
{
    if (const std::optional<OnboardingPage> before = previous(m_page))
        setPage(*before);
}

bool OnboardingNavigation::forward()
{
    const std::optional<OnboardingPage> after = next(m_page);
    if (!after)
        return true;
    setPage(*after);
    return false;
}

} // namespace qv
