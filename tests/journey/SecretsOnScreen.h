#pragma once

#include "CaptureSession.h"
#include "DesktopTestSupport.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace qv::test {

// A secret a person can read on the screen from some moment on: its text and the box of its
// characters, in screen pixels (which are a full-screen capture's picture pixels).
struct ShownSecret {
    QString text;
    QRectF box;
    QDateTime shownFrom;
};

// Moves the shown window with that title to `place` (and gives it that size, when it has one) as
// a person would; whether it got there.
bool placeWindow(const QString& title, QRect place);

// A GTK 3 text editor (Mousepad) with a fresh home, editing a new file, its window where asked.
class TextEditor {
public:
    // Its window's title, which names the file's path.
    QString windowTitle() const { return m_home.filePath(QStringLiteral("notes.txt")) + QStringLiteral(" - Mousepad"); }

    explicit TextEditor(QRect place);
    bool isReady() const { return m_ready; }
    // A point in its text, below the lines written.
    QPointF blankPage() const { return m_place.topLeft() + QPointF(m_place.width() / 2.0, m_place.height() * 0.7); }

private:
    QTemporaryDir m_home;
    QRect m_place;
    std::unique_ptr<OutsideApplication> m_app;
    bool m_ready = false;
};

// A terminal (xterm) with light text on a dark background, a monospace font of 15 pixels and a
// shell whose prompt is "$ ", its window where asked.
class Terminal {
public:
    static QString windowTitle() { return QStringLiteral("Terminal"); }

    explicit Terminal(QPoint at);
    bool isReady() const { return m_ready; }
    // The screen box of `count` character cells of a row (from 0, the top) from a column.
    QRectF cells(int row, int column, int count) const;
    // The moment text fills those cells (their first and last show something besides the
    // background, which the cursor alone never does), waiting for it; invalid when it never does.
    QDateTime textShownAt(int row, int column, int count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

private:
    QTemporaryDir m_home;
    std::unique_ptr<OutsideApplication> m_app;
    QRectF m_frame; // the text area's cells, inside the internal border
    int m_columns = 90;
    int m_rows = 14;
    bool m_ready = false;
};

// What the redaction proposals of a finished guide covered of the secrets shown while it was captured.
struct SecretCoverage {
    struct Picture {
        int step = 0; // from 1
        QStringList shown;     // secrets whole in it
        QStringList uncovered; // of those, the ones no proposal covers
        int wrong = 0;         // proposals over no secret
    };
    std::vector<Picture> pictures;

    int picturesShowing() const;
    // Pictures in which every secret shown is covered.
    int picturesCovered() const;
    // Secrets shown, counted once in every picture that shows them, and those covered.
    int secretsShown() const;
    int secretsCovered() const;
    int wrongProposals() const;
    // The most wrong proposals in one picture that shows no secret.
    int mostWrongWithoutSecrets() const;
    // One line per picture that shows a secret or holds a wrong proposal.
    QString report() const;
};

// Waits until the work after the capture has proposed its redactions (its activity log says how many)
// and the newest guide of the library holds them all; that guide, none after `timeout`.
std::optional<CaptureSession> guideWithProposals(const QString& home, std::chrono::seconds timeout);

// A step's picture shows a secret when it was captured once the secret was shown; a proposal covers
// it when it holds the secret's box (but for a pixel at each edge). A full-screen capture is assumed.
SecretCoverage coverageOf(const CaptureSession& guide, const std::vector<ShownSecret>& secrets);

} // namespace qv::test
