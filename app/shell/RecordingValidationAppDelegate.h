#pragma once

#include "RecordingAssetInspection.h"
#include "RecordingValidationArguments.h"

#include <QObject>

#include <functional>
#include <iosfwd>

namespace qv {

// The validation mode: inspects a movie left by a cut-off recording, measures how much of the
// expected time its end lacks, writes the JSON report and prints one summary line (standard output
// when it passed, else standard error). A report that cannot be written fails the check.
class RecordingValidationAppDelegate : public QObject {
    Q_OBJECT

public:
    using Inspector = std::function<RecordingAssetInspection(const QString& moviePath)>;

    explicit RecordingValidationAppDelegate(RecordingValidationArguments arguments,
                                            Inspector inspect = &RecordingAssetInspection::inspect);
    // Where the summary lines go; standard output and error unless set.
    void setOutput(std::ostream& passed, std::ostream& failed);

    const RecordingValidationArguments& arguments() const { return m_arguments; }

    // The launch hook: the whole check, then finished().
    void applicationDidFinishLaunching();

Q_SIGNALS:
    void finished();

private:
    const RecordingValidationArguments m_arguments;
    Inspector m_inspect;
    std::ostream* m_passedOutput;
    std::ostream* m_failedOutput;
};

} // namespace qv
