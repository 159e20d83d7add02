#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The settings of a soak run, from its command line:
//   --recording-soak [--duration <s>] [--force-exit-after <s>] [--video <path>] [--report <path>]
struct RecordingSoakArguments {
    double duration = 3600; // seconds to record and sample
    std::optional<double> forceExitAfter{}; // seconds to record before the process kills itself
    QString videoPath = defaultFolder() + QStringLiteral("/recording.mov");
    QString reportPath = defaultFolder() + QStringLiteral("/report.json");

    // "Quillora-RecordingSoak" in the temporary folder.
    static QString defaultFolder();

    // Reads the whole command line (the program path first, never examined). An option takes the
    // next element as its value, whatever it looks like; a later option replaces an earlier one.
    // Throws CommandLineError: an unrecognised option, or a value that is missing or, for the two
    // durations, not a number greater than 0.
    static RecordingSoakArguments parse(const QStringList& arguments);
};

} // namespace qv
