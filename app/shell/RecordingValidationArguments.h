#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The settings of a validation run, from its command line:
//   --recording-validate --video <path> --report <path> --expected-duration <s> [--maximum-tail-loss <s>]
struct RecordingValidationArguments {
    QString videoPath;
    QString reportPath;
    double expectedDuration = 0; // seconds, greater than 0
    double maximumTailLoss = 3;  // seconds, at least 0

    // Reads the whole command line (the program path first, never examined), with the option
    // rules of the soak mode. Unrecognised options and missing values are reported first; then a
    // missing --video, --report or --expected-duration, an expected duration that is not a number
    // greater than 0 and a tail loss that is not a number of at least 0. Throws CommandLineError.
    static RecordingValidationArguments parse(const QStringList& arguments);
};

} // namespace qv
