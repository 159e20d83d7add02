#include "SecretsOnScreen.h"

#include "ProgramDriver.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "linux/X11ScreenSource.h"
#include "linux/X11WindowSystem.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegion>
#include <QRegularExpression>

namespace qv::test {

namespace {

using namespace std::chrono_literals;

const QColor terminalBackground(0x1e, 0x1e, 0x1e);

// A program's own home, so that nothing of an earlier run (a session to restore) is shown.
QProcessEnvironment homeEnvironment(const QString& home, const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(extra);
    return environment;
}

// The id of the shown window with that title, once there is one.
std::optional<QString> windowTitled(const QString& title)
{
    std::optional<QString> id;
    waitUntil(
        [&] {
            for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
                if (window.title == title && window.isOnScreen)
                    id = QString::number(window.id);
            }
            return id.has_value();
        },
        60s);
    return id;
}

// The window's inside (without the window manager's border) on the screen.
std::optional<QRect> insideOf(const QString& id)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    info.waitForFinished(10000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const auto value = [&](const char* name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1StringView(name))).match(text);
        return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
    };
    const auto x = value("Absolute upper-left X"), y = value("Absolute upper-left Y"), w = value("Width"),
               h = value("Height");
    if (!x || !y || !w || !h)
        return std::nullopt;
    return QRect(*x, *y, *w, *h);
}

} // namespace

bool placeWindow(const QString& title, QRect place)
{
    const std::optional<QString> id = windowTitled(title);
    if (!id)
        return false;
    if (!place.size().isEmpty())
        ProgramDriver::xdotool(
            {QStringLiteral("windowsize"), *id, QString::number(place.width()), QString::number(place.height())});
    ProgramDriver::xdotool({QStringLiteral("windowmove"), *id, QString::number(place.x()), QString::number(place.y())});
    return waitUntil(
        [&] {
            const std::optional<QRect> inside = insideOf(*id);
            return inside && std::abs(inside->x() - place.x()) < 8 && std::abs(inside->y() - place.y()) < 40
                   && (place.size().isEmpty() || std::abs(inside->width() - place.width()) < 8);
        },
        20s);
}

TextEditor::TextEditor(QRect place) : m_place(place)
{
    const QString file = m_home.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    m_app = std::make_unique<OutsideApplication>(QStringLiteral("mousepad"), QStringList{file},
                                                 homeEnvironment(m_home.path(), {}));
    m_ready = placeWindow(windowTitle(), place);
}

Terminal::Terminal(QPoint at)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
    m_app = std::make_unique<OutsideApplication>(
        QStringLiteral("xterm"),
        QStringList{QStringLiteral("-T"), windowTitle(), QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("-fs"), QStringLiteral("11"), QStringLiteral("-bg"), terminalBackground.name(),
                    QStringLiteral("-fg"), QStringLiteral("#d0d0d0"), QStringLiteral("-b"), QStringLiteral("2"),
                    QStringLiteral("-geometry"),
                    QStringLiteral("%1x%2+%3+%4").arg(m_columns).arg(m_rows).arg(at.x()).arg(at.y()),
                    QStringLiteral("-e"), QStringLiteral("bash"), QStringLiteral("--norc"), QStringLiteral("--noprofile")},
        homeEnvironment(m_home.path(), extra));
    m_ready = placeWindow(windowTitle(), QRect(at, QSize()));
    const std::optional<QString> id = windowTitled(windowTitle());
    const std::optional<QRect> inside = id ? insideOf(*id) : std::nullopt;
    m_ready = m_ready && inside;
    if (m_ready)
        m_frame = QRectF(inside->adjusted(2, 2, -2, -2));
}

QRectF Terminal::cells(int row, int column, int count) const
{
    const double width = m_frame.width() / m_columns;
    const double height = m_frame.height() / m_rows;
    return QRectF(m_frame.x() + column * width, m_frame.y() + row * height, count * width, height);
}

QDateTime Terminal::textShownAt(int row, int column, int count, std::chrono::milliseconds timeout) const
{
    X11ScreenSource screen;
    const auto drawn = [&](int at) {
        const QImage cell = screen.grab(cells(row, at, 1).toAlignedRect());
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                const QColor pixel = cell.pixelColor(x, y);
                const int difference = std::abs(pixel.red() - terminalBackground.red())
                                       + std::abs(pixel.green() - terminalBackground.green())
                                       + std::abs(pixel.blue() - terminalBackground.blue());
                if (difference > 60)
                    return true;
            }
        }
        return false;
    };
    if (!waitUntil([&] { return drawn(column) && drawn(column + count - 1); }, timeout))
        return {};
    return QDateTime::currentDateTimeUtc();
}

std::optional<CaptureSession> guideWithProposals(const QString& home, std::chrono::seconds timeout)
{
    const QString log = home + QStringLiteral("/.local/share/Quillora/Diagnostics/intelligence-log.json");
    const SessionStore store(home + QStringLiteral("/.local/share/Quillora/Sessions"));
    const QRegularExpression added(QStringLiteral("^Added (\\d+) editable redaction regions$"));
    std::optional<CaptureSession> found;
    waitUntil(
        [&] {
            QFile file(log);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            std::optional<std::size_t> proposed;
            for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value(u"entries").toArray()) {
                const QRegularExpressionMatch match = added.match(entry.toObject().value(u"message").toString());
                if (entry.toObject().value(u"operation").toString() == QStringLiteral("redaction") && match.hasMatch())
                    proposed = match.captured(1).toULongLong();
            }
            if (!proposed)
                return false;
            std::optional<CaptureSession> newest;
            for (CaptureSession& guide : store.loadAll()) {
                if (!newest || guide.createdAt > newest->createdAt)
                    newest = std::move(guide);
            }
            std::size_t stored = 0;
            for (const CaptureStep& step : newest ? newest->steps : std::vector<CaptureStep>{})
                stored += step.pendingPrivacyRedactions().size();
            if (newest && newest->isFinished && stored >= *proposed)
                found = std::move(newest);
            return found.has_value();
        },
        timeout);
    return found;
}

int SecretCoverage::picturesShowing() const
{
    return int(std::count_if(pictures.begin(), pictures.end(), [](const Picture& p) { return !p.shown.isEmpty(); }));
}

int SecretCoverage::picturesCovered() const
{
    return int(std::count_if(pictures.begin(), pictures.end(),
                             [](const Picture& p) { return !p.shown.isEmpty() && p.uncovered.isEmpty(); }));
}

int SecretCoverage::secretsShown() const
{
    int shown = 0;
    for (const Picture& picture : pictures)
        shown += int(picture.shown.size());
    return shown;
}

int SecretCoverage::secretsCovered() const
{
    int covered = 0;
    for (const Picture& picture : pictures)
        covered += int(picture.shown.size() - picture.uncovered.size());
    return covered;
}

int SecretCoverage::wrongProposals() const
{
    int wrong = 0;
    for (const Picture& picture : pictures)
        wrong += picture.wrong;
    return wrong;
}

int SecretCoverage::mostWrongWithoutSecrets() const
{
    int most = 0;
    for (const Picture& picture : pictures) {
        if (picture.shown.isEmpty())
            most = std::max(most, picture.wrong);
    }
    return most;
}

QString SecretCoverage::report() const
{
    QStringList lines;
    for (const Picture& picture : pictures) {
        if (picture.shown.isEmpty() && picture.wrong == 0)
            continue;
        lines.append(QStringLiteral("step %1: shows %2; open: %3; wrong proposals: %4")
                         .arg(picture.step)
                         .arg(picture.shown.isEmpty() ? QStringLiteral("nothing") : picture.shown.join(u", "),
                              picture.uncovered.isEmpty() ? QStringLiteral("none") : picture.uncovered.join(u", "))
                         .arg(picture.wrong));
    }
    return lines.join(u'\n');
}

SecretCoverage coverageOf(const CaptureSession& guide, const std::vector<ShownSecret>& secrets)
{
    SecretCoverage coverage;
    for (std::size_t i = 0; i < guide.steps.size(); ++i) {
        const CaptureStep& step = guide.steps[i];
        if (!step.screenshotFile)
            continue;
        SecretCoverage::Picture picture{.step = int(i) + 1, .shown = {}, .uncovered = {}, .wrong = 0};
        QRegion proposed;
        for (const Annotation& mark : step.annotations) {
            if (mark.kind != AnnotationKind::redaction || !mark.requiresPrivacyReview)
                continue;
            const QRectF frame = mark.frame();
            proposed += frame.toAlignedRect();
            if (std::none_of(secrets.begin(), secrets.end(),
                             [&](const ShownSecret& secret) { return secret.box.intersects(frame); }))
                ++picture.wrong;
        }
        for (const ShownSecret& secret : secrets) {
            if (!secret.shownFrom.isValid() || step.capturedAt < secret.shownFrom)
                continue;
            picture.shown.append(secret.text);
            const QRect inside = secret.box.adjusted(1, 1, -1, -1).toAlignedRect();
            if (!(QRegion(inside) - proposed).isEmpty())
                picture.uncovered.append(secret.text);
        }
        coverage.pictures.push_back(picture);
    }
    return coverage;
}

} // namespace qv::test
