#include "RecordingEvidenceExtractor.h"

#include "ImagePNG.h"
#include "linux/MovieFrameReader.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace qv {

namespace {

constexpr QSize sampleSize(64, 36);
constexpr QSize comparisonSize(160, 90);
constexpr double nearestFrameDistance = 0.05;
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

// A frame decoded at full size for the evidence, kept small: its times and its comparison picture.
struct EvidenceFrame {
    double requestedTime;
    double actualTime;
    QImage comparison;
    QSize size;
};

// Among frames sorted by actual time, the one requested closest to `time` (the earlier on a tie),
// when it lies within 0.05 s.
std::optional<std::size_t> nearest(const std::vector<EvidenceFrame>& frames, double time)
{
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!best || std::abs(frames[i].requestedTime - time) < std::abs(frames[*best].requestedTime - time))
            best = i;
    }
    if (!best || std::abs(frames[*best].requestedTime - time) > nearestFrameDistance)
        return std::nullopt;
    return best;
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
        double end = std::min(time + m_selector.maximumResultWindow(), duration);
        if (i + 1 < actionTimes.size())
            end = std::min(end, std::max(time, actionTimes[i + 1] - m_selector.nextActionGuard()));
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

    // Sampling: each small frame is compared with the one before and then let go.
    std::vector<TemporalFrameSample> samples;
    QByteArray previous;
    reader.read(samplingTimes(actionTimes, duration), sampleSize, [&](const MovieFrameReader::Frame& frame) {
        const QByteArray pixels = pixelBytes(frame.image);
        samples.push_back({frame.actualTime, samples.empty() ? 1.0 : changeRatio(previous, pixels)});
        previous = pixels;
    });
    if (samples.empty())
        throw ExtractionError(ExtractionError::Kind::noDecodableFrames);

    std::vector<TemporalEvidenceSelection> selections;
    std::vector<double> wanted;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::optional<double> next = i + 1 < actions.size() ? std::optional(actions[i + 1].time) : std::nullopt;
        selections.push_back(m_selector.select(actions[i].time, next, duration, samples));
        for (const EvidenceFrameKind kind : evidenceKinds) {
            if (const auto time = timeOf(selections.back(), kind))
                wanted.push_back(*time);
        }
    }

    // The moments asked for, by the millisecond of their time (as uniqueTimes() keeps one time of each).
    const auto millisecond = [](double time) { return std::llround(time * 1000); };
    std::map<long long, std::vector<std::pair<std::size_t, EvidenceFrameKind>>> askedAt;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        for (const EvidenceFrameKind kind : evidenceKinds) {
            if (const auto time = timeOf(selections[i], kind))
                askedAt[millisecond(*time)].emplace_back(i, kind);
        }
    }
    // Each moment's file name and the requested time of the frame written under it.
    std::vector<std::map<EvidenceFrameKind, std::pair<QString, double>>> written(actions.size());
    // Moments close together often fall on one frame of the movie: it is encoded once.
    std::optional<std::pair<double, QByteArray>> encoded; // the last frame's time and its PNG
    const auto write = [&](const MovieFrameReader::Frame& frame,
                           const std::vector<std::pair<std::size_t, EvidenceFrameKind>>& users) {
        if (!encoded || encoded->first != frame.actualTime) {
            const std::optional<QByteArray> png = imagePNG(frame.image);
            if (!png)
                throw ExtractionError(ExtractionError::Kind::noDecodableFrames);
            encoded = {frame.actualTime, *png};
        }
        for (const auto& [action, kind] : users)
            written[action][kind] = {store.writeEvidence(encoded->second, session.id,
                                                         session.steps[actions[action].step].id, kind),
                                     frame.requestedTime};
    };

    // The evidence frames at full size, each written at once under the moments asked for at its time
    // (decoding them is most of the work), then kept only as their comparison pictures.
    std::vector<EvidenceFrame> frames;
    reader.read(uniqueTimes(wanted), std::nullopt, [&](const MovieFrameReader::Frame& frame) {
        frames.push_back({frame.requestedTime, frame.actualTime, comparisonPicture(frame.image), frame.image.size()});
        const auto users = askedAt.find(millisecond(frame.requestedTime));
        if (users != askedAt.end())
            write(frame, users->second);
    });
    std::stable_sort(frames.begin(), frames.end(),
                     [](const EvidenceFrame& a, const EvidenceFrame& b) { return a.actualTime < b.actualTime; });
    if (frames.empty())
        throw ExtractionError(ExtractionError::Kind::noDecodableFrames);
    session.recordingDuration = duration;

    // Which frame serves each action's before, after and stable moment. A moment whose own time gave
    // no frame, or a nearer one, is served by another frame, decoded again below.
    std::vector<std::map<EvidenceFrameKind, std::size_t>> chosen(actions.size());
    std::map<double, std::vector<std::pair<std::size_t, EvidenceFrameKind>>> uses; // by requested time
    for (std::size_t i = 0; i < actions.size(); ++i) {
        for (const EvidenceFrameKind kind : evidenceKinds) {
            const auto time = timeOf(selections[i], kind);
            if (!time)
                continue;
            const auto frame = nearest(frames, *time);
            const auto file = written[i].find(kind);
            if (!frame) {
                if (file != written[i].end())
                    written[i].erase(file);
                continue;
            }
            chosen[i][kind] = *frame;
            if (file == written[i].end() || file->second.second != frames[*frame].requestedTime)
                uses[frames[*frame].requestedTime].emplace_back(i, kind);
        }
    }
    std::vector<double> again;
    for (const auto& [time, users] : uses)
        again.push_back(time);
    encoded.reset();
    reader.read(again, std::nullopt, [&](const MovieFrameReader::Frame& frame) {
        if (const auto users = uses.find(frame.requestedTime); users != uses.end())
            write(frame, users->second);
    });

    for (std::size_t i = 0; i < actions.size(); ++i) {
        CaptureStep& step = session.steps[actions[i].step];
        const TemporalEvidenceSelection& selection = selections[i];
        StepVisualEvidence evidence;
        bool hasFrame = false;
        for (const EvidenceFrameKind kind : evidenceKinds) {
            const auto name = written[i].find(kind);
            if (name == written[i].end())
                continue;
            const double confidence = kind == EvidenceFrameKind::before ? 1.0
                                      : kind == EvidenceFrameKind::after ? 0.8
                                                                          : std::clamp(selection.stableConfidence, 0.0, 1.0);
            VisualEvidenceFrame made(name->second.first, frames[chosen[i].at(kind)].actualTime, VisualEvidenceSource::recording,
                                     confidence);
            (kind == EvidenceFrameKind::before  ? evidence.before
             : kind == EvidenceFrameKind::after ? evidence.after
                                                : evidence.stable) = std::move(made);
            hasFrame = true;
        }
        step.visualEvidence = hasFrame ? std::optional(evidence) : std::nullopt;

        step.outcomeEvidence.reset();
        const auto comparisonKind = selection.stableTime ? EvidenceFrameKind::stable : EvidenceFrameKind::after;
        const auto before = chosen[i].find(EvidenceFrameKind::before);
        const auto comparison = chosen[i].find(comparisonKind);
        if (before != chosen[i].end() && comparison != chosen[i].end()) {
            const EvidenceFrame& later = frames[comparison->second];
            step.outcomeEvidence =
                m_classifier.classify(step, observation(frames[before->second].comparison, later.comparison, later.size));
        }
    }
    if (persistsResult)
        store.save(session);
    return session;
}

} // namespace qv
