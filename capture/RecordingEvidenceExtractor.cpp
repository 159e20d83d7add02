#include "RecordingEvidenceExtractor.h"

#include "ImagePNG.h"
#include "linux/MovieFrameReader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>

namespace qv {

namespace {

constexpr QSize comparisonSize(160, 90);
constexpr EvidenceFrameKind evidenceKinds[] = {EvidenceFrameKind::before, EvidenceFrameKind::after,
                                               EvidenceFrameKind::stable};

QByteArray pixelBytes(const QImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

// A picture stretched to the 160 x 90 copy that outcomes are compared on.
QImage comparisonPicture(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32)
        .scaled(comparisonSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The changes between two 160 x 90 pictures, in pixels of a picture of `size`.
VisualChangeObservation observation(const QImage& before, const QImage& after, QSize size)
{
    constexpr int columns = 16;
    constexpr int rows = 9;
    int cells[rows][columns] = {};
    int changed = 0;
    for (int y = 0; y < comparisonSize.height(); ++y) {
        const uchar* a = before.constScanLine(y);
        const uchar* b = after.constScanLine(y);
        for (int x = 0; x < comparisonSize.width(); ++x) {
            const int difference = std::abs(a[4 * x] - b[4 * x]) + std::abs(a[4 * x + 1] - b[4 * x + 1])
                                   + std::abs(a[4 * x + 2] - b[4 * x + 2]);
            if (difference > 48) {
                ++changed;
                ++cells[y / 10][x / 10];
            }
        }
    }
    const double ratio = std::clamp(double(changed) / (comparisonSize.width() * comparisonSize.height()), 0.0, 1.0);
    int firstColumn = columns, lastColumn = -1, firstRow = rows, lastRow = -1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (cells[row][column] > 5) {
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
        }
    }
    if (lastColumn < 0)
        return VisualChangeObservation(std::nullopt, ratio);
    firstColumn = std::max(0, firstColumn - 1);
    lastColumn = std::min(columns - 1, lastColumn + 1);
    firstRow = std::max(0, firstRow - 1);
    lastRow = std::min(rows - 1, lastRow + 1);
    const double width = size.width();
    const double height = size.height();
    const QRectF region(firstColumn * 10 * width / 160, firstRow * 10 * height / 90,
                        (lastColumn - firstColumn + 1) * 10 * width / 160, (lastRow - firstRow + 1) * 10 * height / 90);
    return VisualChangeObservation(region.intersected(QRectF(0, 0, width, height)), ratio);
}

std::optional<double> timeOf(const TemporalEvidenceSelection& selection, EvidenceFrameKind kind)
{
    switch (kind) {
    case EvidenceFrameKind::before:
        return selection.beforeTime;
    case EvidenceFrameKind::after:
        return selection.afterTime;
    case EvidenceFrameKind::stable:
        break;
    }
    return selection.stableTime;
}

} // namespace

QString RecordingEvidenceExtractor::ExtractionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::missingRecording:
        return QStringLiteral("Recording file is missing.");
    case Kind::invalidDuration:
        return QStringLiteral("Recording duration is invalid.");
    case Kind::noDecodableFrames:
        break;
    }
    return QStringLiteral("Recording contains no decodable evidence frames.");
}

RecordingEvidenceExtractor::RecordingEvidenceExtractor(TemporalEvidenceSelector selector,
                                                       OutcomeEvidenceClassifier classifier, double sampleInterval)
    : m_selector(selector)
    , m_classifier(classifier)
    , m_sampleInterval(sampleInterval >= 0.05 ? sampleInterval : 0.05)
{
}

std::vector<double> RecordingEvidenceExtractor::uniqueTimes(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::vector<double> result;
    std::optional<long long> lastMillisecond;
    for (const double time : times) {
        const long long millisecond = std::llround(time * 1000); // halves away from zero
        if (lastMillisecond && millisecond == *lastMillisecond)
            continue;
        // Sorted, so an equal millisecond can only follow directly.
        lastMillisecond = millisecond;
        result.push_back(time);
    }
    return result;
}

std::vector<double> RecordingEvidenceExtractor::samplingTimes(const std::vector<double>& actionTimes,
                                                              double duration) const
{
    std::vector<double> times;
    for (std::size_t i = 0; i < actionTimes.size(); ++i) {
        const double time = actionTimes[i];
        times.push_back(std::max(0.0, time - m_selector.beforeLead()));
        const double end = m_selector.resultWindowEnd(
            time, i + 1 < actionTimes.size() ? std::optional(actionTimes[i + 1]) : std::nullopt, duration);
        double after = std::min(time + m_selector.afterDelay(), end);
        if (after > time) {
            times.push_back(std::min(end, after));
            after += m_sampleInterval;
            while (after <= end + 0.0001) {
                times.push_back(std::min(end, after));
                after += m_sampleInterval;
            }
            times.push_back(end);
        }
    }
    return uniqueTimes(std::move(times));
}

double RecordingEvidenceExtractor::changeRatio(const QByteArray& from, const QByteArray& to)
{
    if (from.size() < 4 || from.size() != to.size())
        return 1.0;
    const auto* a = reinterpret_cast<const uchar*>(from.constData());
    const auto* b = reinterpret_cast<const uchar*>(to.constData());
    const qsizetype pixels = from.size() / 4;
    qsizetype changed = 0;
    for (qsizetype i = 0; i < pixels; ++i) {
        const int difference =
            std::abs(a[4 * i] - b[4 * i]) + std::abs(a[4 * i + 1] - b[4 * i + 1]) + std::abs(a[4 * i + 2] - b[4 * i + 2]);
        if (difference > 36)
            ++changed;
    }
    return double(changed) / double(pixels);
}

std::optional<VisualChangeObservation> RecordingEvidenceExtractor::changeObservation(const QImage& before,
                                                                                     const QImage& after)
{
    if (before.isNull() || after.isNull())
        return std::nullopt;
    return observation(comparisonPicture(before), comparisonPicture(after), after.size());
}

CaptureSession RecordingEvidenceExtractor::extract(CaptureSession session, const SessionStore& store,
                                                   bool persistsResult) const
{
    const std::optional<QString> path = store.recordingURL(session);
    if (!path || !QFileInfo(*path).isFile())
        throw ExtractionError(ExtractionError::Kind::missingRecording);
    MovieFrameReader reader(*path);
    const double duration = reader.duration();
    if (!std::isfinite(duration) || !(duration > 0))
        throw ExtractionError(ExtractionError::Kind::invalidDuration);

    struct Action {
        std::size_t step;
        double time;
    };
    std::vector<Action> actions;
    for (std::size_t i = 0; i < session.steps.size(); ++i) {
        const CaptureStep& step = session.steps[i];
        if (step.kind == ActionKind::note || step.kind == ActionKind::section || !step.recordingTime)
            continue;
        const double time = *step.recordingTime;
        if (std::isfinite(time) && time >= 0 && time <= duration)
            actions.push_back({i, time});
    }
    if (actions.empty())
        return session;
    std::stable_sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.time < b.time; });
    std::vector<double> actionTimes;
    for (const Action& action : actions)
        actionTimes.push_back(action.time);

    // The moments an action chose, written as PNG files, until its evidence is made.
    struct Moment {
        QString fileName;
        double time; // of the frame written
        QImage comparison;
        QSize size;
    };
    std::vector<TemporalEvidenceSelection> selections;
    std::vector<std::map<EvidenceFrameKind, Moment>> moments(actions.size());
    bool anyMoment = false;
    // Moments close together often fall on one frame of the movie: it is converted and encoded once.
    struct Encoded {
        double time;
        QByteArray png;
        QImage comparison;
        QSize size;
    };
    std::optional<Encoded> encoded;
    const auto take = [&](std::size_t action, EvidenceFrameKind kind, double time,
                          const std::function<QImage()>& picture) {
        if (!encoded || encoded->time != time) {
            const QImage image = picture();
            if (image.isNull())
                return;
            const std::optional<QByteArray> png = imagePNG(image);
            if (!png)
                throw ExtractionError(ExtractionError::Kind::noDecodableFrames);
            encoded = Encoded{time, *png, comparisonPicture(image), image.size()};
        }
        moments[action][kind] = {store.writeEvidence(encoded->png, session.id, session.steps[actions[action].step].id, kind),
                                 time, encoded->comparison, encoded->size};
        anyMoment = true;
    };
    const auto assemble = [&](std::size_t i) {
        CaptureStep& step = session.steps[actions[i].step];
        const TemporalEvidenceSelection& selection = selections[i];
        std::map<EvidenceFrameKind, Moment>& taken = moments[i];
        StepVisualEvidence evidence;
        for (const auto& [kind, moment] : taken) {
            const double confidence = kind == EvidenceFrameKind::before ? 1.0
                                      : kind == EvidenceFrameKind::after ? 0.8
                                                                          : std::clamp(selection.stableConfidence, 0.0, 1.0);
            VisualEvidenceFrame made(moment.fileName, moment.time, VisualEvidenceSource::recording, confidence);
            (kind == EvidenceFrameKind::before  ? evidence.before
             : kind == EvidenceFrameKind::after ? evidence.after
                                                : evidence.stable) = std::move(made);
        }
        step.visualEvidence = taken.empty() ? std::nullopt : std::optional(evidence);

        step.outcomeEvidence.reset();
        const auto comparisonKind = selection.stableTime ? EvidenceFrameKind::stable : EvidenceFrameKind::after;
        const auto before = taken.find(EvidenceFrameKind::before);
        const auto later = taken.find(comparisonKind);
        if (before != taken.end() && later != taken.end())
            step.outcomeEvidence = m_classifier.classify(
                step, observation(before->second.comparison, later->second.comparison, later->second.size));
        taken.clear();
    };

    // The movie is decoded once. Each sampled frame is compared small with the one before, and its
    // decoded picture is kept while an action may still choose it; an action's chosen frames are
    // converted at full size and written once its result window has passed.
    std::vector<TemporalFrameSample> samples;
    QByteArray previous;
    std::map<double, std::shared_ptr<const MovieFrameReader::Picture>> pictures; // by frame time
    std::map<double, std::vector<std::pair<std::size_t, EvidenceFrameKind>>> readAgain;
    const auto next = [&](std::size_t i) {
        return i + 1 < actions.size() ? std::optional(actions[i + 1].time) : std::nullopt;
    };
    // An action chooses among the samples from the last one at its before-time on (with any of that
    // same time): earlier ones are neither its before frame nor in its result window. Handing over
    // only those keeps the work per sample from growing with the movie's length.
    const auto byTime = [](const TemporalFrameSample& a, const TemporalFrameSample& b) {
        return a.recordingTime < b.recordingTime;
    };
    const auto choice = [&](std::size_t i) {
        const TemporalFrameSample beforeLimit{std::max(0.0, actions[i].time - m_selector.beforeLead()), 0};
        auto from = std::upper_bound(samples.begin(), samples.end(), beforeLimit, byTime);
        if (from != samples.begin())
            from = std::lower_bound(samples.begin(), from, *std::prev(from), byTime);
        return m_selector.select(actions[i].time, next(i), duration, std::vector(from, samples.end()));
    };
    const auto finish = [&] {
        const std::size_t i = selections.size();
        selections.push_back(choice(i));
        bool complete = true;
        for (const EvidenceFrameKind kind : evidenceKinds) {
            const auto time = timeOf(selections[i], kind);
            if (!time)
                continue;
            if (const auto kept = pictures.find(*time); kept != pictures.end()) {
                take(i, kind, *time, [&] { return reader.image(*kept->second, std::nullopt); });
            } else {
                readAgain[*time].emplace_back(i, kind);
                complete = false;
            }
        }
        if (complete)
            assemble(i);
    };
    // As more samples come, an action's choice among them only moves on to later ones: a frame that
    // no unfinished action chooses now is let go. (Should that change, what was let go is read again.)
    const auto letGo = [&] {
        const double latest = samples.back().recordingTime;
        std::set<double> chosen{latest};
        for (std::size_t i = selections.size();
             i < actions.size() && actions[i].time - m_selector.beforeLead() <= latest; ++i) {
            const TemporalEvidenceSelection selection = choice(i);
            for (const EvidenceFrameKind kind : evidenceKinds) {
                if (const auto time = timeOf(selection, kind))
                    chosen.insert(*time);
            }
        }
        std::erase_if(pictures, [&](const auto& kept) { return !chosen.contains(kept.first); });
    };
    // Once an action's screen has settled, the rest of its result window is not decoded; the frames
    // just before each action always are: the one at its lead, and the one before that, which is the
    // before frame when the frame shown at the lead is stamped a rounding's hair after it.
    const std::vector<double> times = samplingTimes(actionTimes, duration);
    std::set<double> beforeTimes;
    for (const Action& action : actions) {
        auto at = std::upper_bound(times.begin(), times.end(), std::max(0.0, action.time - m_selector.beforeLead()));
        for (int candidate = 0; candidate < 2 && at != times.begin(); ++candidate)
            beforeTimes.insert(*--at);
    }
    const auto wanted = [&](double time) {
        if (beforeTimes.contains(time))
            return true;
        bool inSettledWindow = false;
        for (std::size_t i = selections.size(); i < actions.size() && actions[i].time <= time; ++i) {
            const double end = m_selector.resultWindowEnd(actions[i].time, next(i), duration);
            if (time < std::min(actions[i].time + m_selector.afterDelay(), end) || time > end)
                continue;
            if (!TemporalEvidenceSelector::hasSettled(choice(i)))
                return true;
            inSettledWindow = true;
        }
        return !inSettledWindow;
    };
    reader.read(times, sampleSize, [&](const MovieFrameReader::Frame& frame) {
        const QByteArray pixels = pixelBytes(frame.image);
        samples.push_back({frame.actualTime, samples.empty() ? 1.0 : changeRatio(previous, pixels)});
        previous = pixels;
        pictures.try_emplace(frame.actualTime, frame.picture);
        // Frames come in time order: past an action's result window, no later one changes its choice.
        // Those ends never decrease along the sorted actions, so actions finish in order.
        while (selections.size() < actions.size()
               && frame.actualTime > m_selector.resultWindowEnd(actions[selections.size()].time,
                                                                 next(selections.size()), duration))
            finish();
        letGo();
    }, wanted);
    if (samples.empty())
        throw ExtractionError(ExtractionError::Kind::noDecodableFrames);
    while (selections.size() < actions.size())
        finish();
    pictures.clear();
    std::vector<double> again;
    for (const auto& [time, users] : readAgain)
        again.push_back(time);
    reader.read(again, std::nullopt, [&](const MovieFrameReader::Frame& frame) {
        for (const auto& [action, kind] : readAgain.at(frame.requestedTime))
            take(action, kind, frame.actualTime, [&] { return frame.image; });
    });
    std::set<std::size_t> unfinished;
    for (const auto& [time, users] : readAgain) {
        for (const auto& [action, kind] : users)
            unfinished.insert(action);
    }
    for (const std::size_t action : unfinished)
        assemble(action);
    if (!anyMoment)
        throw ExtractionError(ExtractionError::Kind::noDecodableFrames);
    session.recordingDuration = duration;
    if (persistsResult)
        store.save(session);
    return session;
}

} // namespace qv
