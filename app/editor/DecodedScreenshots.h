#pragma once

#include "FileSystem.h"
#include "common/StepPictureComposer.h"

#include <QSet>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace qv {

// The screenshots of the canvas's step and its neighbours, decoded at the canvas's size, so that
// moving to the next step or editing the one on show needs no new decode: decoding a full-size
// screenshot is nearly all of the wait for a step's picture. An entry serves only while its file
// is unchanged. Safe to use from any thread.
class DecodedScreenshots {
public:
    explicit DecodedScreenshots(std::size_t capacity) : m_capacity(capacity) {}

    // The screenshot decoded no larger than `maxPixel`, kept from before when its file did not
    // change since, else decoded now and kept (the longest unused entry goes beyond the capacity).
    // A decode of the same file running on another thread is waited for, not repeated (unless
    // the file changes or the entry is forgotten meanwhile).
    std::optional<StepPictureComposer::Source> load(const QString& path, double maxPixel);

    // Forgets every screenshot but these.
    void keepOnly(const QSet<QString>& paths);

    // Whether the screenshot is kept decoded.
    bool holds(const QString& path) const;

    // Off, every screenshot is forgotten and none is kept until it is on again: `load` still
    // decodes, for its caller only.
    void setKeeping(bool keeping);

private:
    struct Entry {
        QString path;
        double maxPixel = 0;
        FileSystem::Stamp stamp;
        std::optional<StepPictureComposer::Source> source; // none while it is decoded
        quint64 lastUse = 0;
    };

    std::vector<Entry>::iterator find(const QString& path, double maxPixel);
    void trim();

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_decoded;
    std::vector<Entry> m_entries;
    quint64 m_uses = 0;
    bool m_keeping = true;
};

} // namespace qv
