#include "StepList.h"

#include <algorithm>

namespace qv {

namespace {

std::optional<std::size_t> firstIndexOf(const std::vector<CaptureStep>& steps, const QUuid& id)
{
    const auto found = std::find_if(steps.begin(), steps.end(), [&](const CaptureStep& step) { return step.id == id; });
    if (found == steps.end())
        return std::nullopt;
    return std::size_t(found - steps.begin());
}

// Positions of the steps the ids name, ascending; ids that name no step are passed over.
std::vector<std::size_t> selectedPositions(const std::vector<CaptureStep>& steps, const std::vector<QUuid>& ids)
{
    std::vector<std::size_t> positions;
    for (const QUuid& id : ids) {
        if (const auto index = firstIndexOf(steps, id))
            positions.push_back(*index);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

bool canMergeSteps(const std::vector<CaptureStep>& steps, const std::vector<QUuid>& ids)
{
    const std::vector<std::size_t> positions = selectedPositions(steps, ids);
    if (positions.size() < 2)
        return false;
    // An id that names no step, or one given twice, makes the counts differ.
    const QSet<QUuid> distinct(ids.begin(), ids.end());
    if (positions.size() != std::size_t(distinct.size()))
        return false;
    if (positions.back() - positions.front() + 1 != positions.size())
        return false;
    return std::all_of(positions.begin(), positions.end(),
                       [&](std::size_t index) { return isCaptured(steps[index].kind); });
}

std::vector<CaptureStep> merging(const std::vector<CaptureStep>& steps, const std::vector<QUuid>& ids)
{
    if (!canMergeSteps(steps, ids))
        return steps;
    const std::vector<std::size_t> positions = selectedPositions(steps, ids);

    CaptureStep survivor = steps[positions.front()];
    QStringList lines;
    if (!survivor.caption.isEmpty())
        lines.append(survivor.caption);
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const CaptureStep& merged = steps[positions[i]];
        if (!merged.title.isEmpty())
            lines.append(merged.title);
        survivor.annotations.insert(survivor.annotations.end(), merged.annotations.begin(), merged.annotations.end());
    }
    survivor.caption = lines.join(QLatin1Char('\n'));

    // The positions are consecutive: the survivor replaces the run.
    std::vector<CaptureStep> result;
    result.reserve(steps.size() - positions.size() + 1);
    result.insert(result.end(), steps.begin(), steps.begin() + std::ptrdiff_t(positions.front()));
    result.push_back(std::move(survivor));
    result.insert(result.end(), steps.begin() + std::ptrdiff_t(positions.back()) + 1, steps.end());
    return result;
}

bool skippingWouldSkip(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids)
{
    return std::any_of(steps.begin(), steps.end(),
                       [&](const CaptureStep& step) { return ids.contains(step.id) && !step.isSkipped; });
}

std::vector<CaptureStep> settingSkipped(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return steps;
    const bool skipped = skippingWouldSkip(steps, ids);
    std::vector<CaptureStep> result = steps;
    for (CaptureStep& step : result) {
        if (ids.contains(step.id))
            step.isSkipped = skipped;
    }
    return result;
}

std::vector<CaptureStep> removing(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids)
{
    std::vector<CaptureStep> result;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(result),
                 [&](const CaptureStep& step) { return !ids.contains(step.id); });
    return result;
}

std::optional<StepDuplication> duplicatingStep(const std::vector<CaptureStep>& steps, const QUuid& id)
{
    const auto index = firstIndexOf(steps, id);
    if (!index)
        return std::nullopt;
    CaptureStep copy = steps[*index];
    copy.id = QUuid::createUuid();
    for (Annotation& mark : copy.annotations)
        mark.id = QUuid::createUuid();
    const QUuid newID = copy.id;

    std::vector<CaptureStep> result = steps;
    result.insert(result.begin() + std::ptrdiff_t(*index) + 1, std::move(copy));
    return StepDuplication{.steps = std::move(result), .newID = newID};
}

QHash<QUuid, int> stepNumbering(const std::vector<CaptureStep>& steps)
{
    QHash<QUuid, int> numbers;
    int counter = 0;
    for (const CaptureStep& step : steps) {
        if (isCaptured(step.kind))
            numbers.insert(step.id, ++counter);
    }
    return numbers;
}

} // namespace qv
