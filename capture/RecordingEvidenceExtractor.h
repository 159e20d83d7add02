#pragma once

#include "CaptureSession.h"
#include "Error.h"
#include "OutcomeEvidenceClassifier.h"
#include "SessionStore.h"
#include "TemporalEvidenceSelector.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace qv {

// After a recorded capture, gives every step that happened while the movie ran a frame from just
// before its action, one shortly after and one once the screen settled (PNG files written through
// the session store), and a classification of what visibly changed. The movie is decoded once, on a
// dense grid around each action up to where its screen settled, compared small to find those
// moments; the decoded frames an action may still choose are held until its result window has
// passed, and only the chosen ones are converted at full size, so a long session never has all its
// frames in memory. A plain value.
class RecordingEvidenceExtractor {
public:
    // Described by fixed English sentences, not by localisation keys.
    class ExtractionError : public Error {
    public:
        enum class Kind { missingRecording, invalidDuration, noDecodableFrames };

        explicit ExtractionError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const ExtractionError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    // The selector's lead, delay, window and guard also shape the sampling grid; the sample
    // interval is at least 0.05 s (NaN counts as less).
    RecordingEvidenceExtractor(TemporalEvidenceSelector selector, OutcomeEvidenceClassifier classifier,
                               double sampleInterval);

    double sampleInterval() const { return m_sampleInterval; }
    // The size the sampled frames are compared at.
    static constexpr QSize sampleSize{64, 36};

    // The session with its recording duration set and the evidence and outcome of every action in
    // the movie replaced; saved when `persistsResult`. A session without such actions comes back
    // unchanged. Throws ExtractionError, MovieReadError for a file that is no movie, and the
    // store's errors while writing; evidence files written before a failure stay.
    CaptureSession extract(CaptureSession session, const SessionStore& store, bool persistsResult) const;

    // The times sampled around the sorted action times: just before each action, then every
    // interval from the first after-time to the end of its result window, and that end; unique.
    std::vector<double> samplingTimes(const std::vector<double>& actionTimes, double duration) const;
    // Sorted, one time per millisecond (rounded half away from zero), the smaller one kept.
    static std::vector<double> uniqueTimes(std::vector<double> times);

    // Share of 4-byte pixels whose red, green and blue differ by more than 36 in sum; 1 for arrays
    // of different length or under one pixel.
    static double changeRatio(const QByteArray& from, const QByteArray& to);
    // Both pictures stretched to 160 x 90: the share of pixels that changed (by more than 48) and the
    // area of 10 x 10 cells holding at least 6 of them, widened by a cell, in pixels of `after`.
    // None when a picture is empty.
    static std::optional<VisualChangeObservation> changeObservation(const QImage& before, const QImage& after);

private:
    TemporalEvidenceSelector m_selector;
    OutcomeEvidenceClassifier m_classifier;
    double m_sampleInterval;
};

} // namespace qv
