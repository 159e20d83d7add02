// Redaction proposals on real screens, measured from outside the real program on the headless
// desktop with a fresh home: a capture of the whole screen across a text editor (an address typed
// with the cursor beside it, a card number typed and selected, the editor then left for another
// window), a terminal with light text on a dark background (a key typed and printed, another printed
// from a file) and a web page with a dark theme and proportional text (an address and a key shown,
// lines of Chinese and Japanese around an address and a card number, an address typed into its
// form). From the stored guide: the pictures in which a person can read a secret, those in which
// proposals cover every secret shown, and the proposals over no secret; from the program: its
// processor time per step for the work after the capture (from the hot key until it rests).
// With "plain" the same screens show no secret (the same lines with harmless words), so that every
// proposal is a wrong one.
// The user's system languages, which the text recognition follows, may be given as LANGUAGE names
// them, English first: "en:zh_CN:ja". Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/RedactionRecallBenchmark [secrets|plain] [languages]
#include "ProgramProbes.h"
#include "ProgramUser.h"
#include "SecretsOnScreen.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <cstdio>
#include <functional>

namespace {

using namespace qv;
using namespace qv::bench;
using namespace std::chrono_literals;

// What the screens show: the secrets, or harmless words in their place.
struct Words {
    QString address, card, key, fileKey, pageAddress, pageKey, chineseAddress, japaneseCard;
};

const Words secretWords{QStringLiteral("jane.doe@example.com"), QStringLiteral("4111 1111 1111 1111"),
                        QStringLiteral("ghp_Q7fT2mXw9LpA3nR8vK1zY4bC6dE"), QStringLiteral("sk-proj-Q7fT2mXw9LpA3nR8vK1zY4bC"),
                        QStringLiteral("mary.major@example.net"), QStringLiteral("sk_live_Q7fT2mXw9LpA3nR8vK1zY4"),
                        QStringLiteral("li.wei@example.cn"), QStringLiteral("5500 0000 0000 0004")};
const Words plainWords{QStringLiteral("the team lead"), QStringLiteral("in the blue folder"),
                       QStringLiteral("release notes are ready"), QStringLiteral("all checks passed on Monday"),
                       QStringLiteral("Mary Major"), QStringLiteral("kept in the vault"),
                       QStringLiteral("李伟"), QStringLiteral("会社のカード")};

// A settings page in a dark theme with proportional text, lines in Chinese and Japanese, and a form.
QString writePage(const QString& folder, const Words& words)
{
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Account</title><style>"
        "body{background:#1f2227;color:#e4e6eb;font-family:'DejaVu Sans',sans-serif;font-size:15px;margin:24px 40px}"
        "p.zh{font-family:'WenQuanYi Micro Hei'} p.ja{font-family:'IPAGothic'}"
        "input{background:#2b2f36;color:#e4e6eb;border:1px solid #555;font-size:15px;width:260px;height:26px}"
        "</style></head><body><h2>Account settings</h2>"
        "<p>Signed in as %1</p><p>Deployment key: %2</p>"
        "<p class=\"zh\">联系邮箱：%3，请在工作日联系。</p><p class=\"ja\">お支払いカード：%4（有効期限 08/29）</p>"
        "<p><label>Full name <input aria-label=\"Full name\"></label> "
        "<label>Email address <input aria-label=\"Email address\"></label></p></body></html>")
                             .arg(words.pageAddress, words.pageKey, words.chineseAddress, words.japaneseCard);
    const QString path = folder + QStringLiteral("/account.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
        qFatal("cannot write the page");
    return path;
}

class Capture : public ProgramUser {
public:
    using ProgramUser::ProgramUser;

    void clickAt(QPointF at)
    {
        m_input.moveTo(at);
        test::pause(300ms);
        m_input.click(at);
    }
    // Types as a keyboard does; what was typed shows whole from the moment this returns.
    QDateTime type(const QString& text)
    {
        test::ProgramDriver::type(text);
        test::pause(300ms);
        return QDateTime::currentDateTimeUtc();
    }
    void tap(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {}) { m_input.tap(keysym, modifiers); }
    test::ProgramDriver& driver() { return m_driver; }
};

struct Figures {
    test::SecretCoverage coverage;
    int steps = 0;
    double cpuPerStep = 0;
    double seconds = 0;
};

std::optional<Figures> runOnce(const Words& words, bool secrets, const QString& languages)
{
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    prepareFreshHome(home);
    QTemporaryDir profile;
    const QString log = folder.filePath(QStringLiteral("quillora.log"));
    const std::unique_ptr<test::RunningProgram> program =
        languages.isEmpty() ? std::make_unique<test::RunningProgram>(home, log)
                            : test::RunningProgram::withSystemLanguages(home, log, languages);
    const qint64 pid = program->processID();
    Capture user(home, *program);
    const auto fail = [&](const char* what) -> std::optional<Figures> {
        std::fprintf(stderr, "stopped at: %s\n%s\n", what, qPrintable(program->errorOutputTail()));
        return std::nullopt;
    };
    std::vector<test::ShownSecret> shown;
    const auto onScreen = [&](const QString& application, const QString& text, const QDateTime& from) {
        std::optional<QRectF> box;
        test::waitUntil([&] { return (box = test::textOnScreen(application, text)).has_value(); }, 20s);
        if (!box)
            std::fprintf(stderr, "%s never showed %s\n", qPrintable(application), qPrintable(text));
        else if (secrets)
            shown.push_back({text, *box, from});
    };

    user.driver().startCaptureFromTheSheet(QString()); // the whole screen
    // The page first, below the editor and the terminal, none over another.
    QStringList chromium = test::chromiumArguments(profile.path(), QStringLiteral("file://") + writePage(folder.path(), words));
    chromium.replaceInStrings(QStringLiteral("--window-size=1000,800"), QStringLiteral("--window-size=1400,470"));
    const test::OutsideApplication browser(QStringLiteral("chromium"), chromium);
    const test::Wanted email{QStringLiteral("chromium"), ATSPI_ROLE_ENTRY, QStringLiteral("Email address")};
    const test::Wanted fullName{QStringLiteral("chromium"), ATSPI_ROLE_ENTRY, QStringLiteral("Full name")};
    if (!test::waitUntil([&] { return test::locate(email).has_value(); }, 120s)
        || !test::placeWindow(QStringLiteral("Account - Chromium"), QRect(40, 580, 1400, 470)))
        return fail("the page never showed where it was put");
    const test::TextEditor editor(QRect(40, 60, 860, 480));
    const test::Terminal terminal(QPoint(960, 80));
    if (!editor.isReady() || !terminal.isReady())
        return fail("the editor or the terminal never showed where it was put");
    QFile keyFile(folder.filePath(QStringLiteral("key.txt")));
    if (!keyFile.open(QIODevice::WriteOnly) || keyFile.write((words.fileKey + u'\n').toUtf8()) < 0)
        return fail("the key's file");
    keyFile.close();

    const QDateTime started = QDateTime::currentDateTimeUtc();
    for (const QString& text : {words.pageAddress, words.pageKey, words.chineseAddress, words.japaneseCard})
        onScreen(QStringLiteral("chromium"), text, started);
    const auto look = [] { test::pause(2s); };

    // The editor: an address with the cursor beside it, a card number selected, then another window.
    user.clickAt(editor.blankPage());
    look();
    const QDateTime addressTyped = user.type(QStringLiteral("Meeting notes: contact ") + words.address);
    onScreen(QStringLiteral("mousepad"), words.address, addressTyped);
    look();
    user.tap(XK_Return);
    const QDateTime cardTyped = user.type(QStringLiteral("Card on file: ") + words.card);
    onScreen(QStringLiteral("mousepad"), words.card, cardTyped);
    look();
    user.tap(XK_Home, {XK_Shift_L});
    test::pause(1s);
    user.tap(XK_c, {XK_Control_L});
    look();
    // The terminal: a key typed and printed below, another printed from a file.
    user.clickAt(terminal.cells(10, 45, 1).center());
    look();
    const auto inTerminal = [&](const QString& text, int row, int column) {
        const QDateTime from = terminal.textShownAt(row, column, int(text.size()));
        if (!from.isValid())
            std::fprintf(stderr, "the terminal never showed %s\n", qPrintable(text));
        else if (secrets)
            shown.push_back({text, terminal.cells(row, column, int(text.size())), from});
    };
    user.type(QStringLiteral("echo ") + words.key);
    inTerminal(words.key, 0, 7);
    user.tap(XK_Return);
    inTerminal(words.key, 1, 0);
    look();
    user.type(QStringLiteral("cat ") + keyFile.fileName());
    user.tap(XK_Return);
    inTerminal(words.fileKey, 3, 0);
    look();
    user.clickAt(terminal.cells(10, 45, 1).center());
    look();
    // The page's form: an address typed, then the other field.
    if (const std::optional<QRectF> field = test::locate(email))
        user.clickAt(field->center());
    look();
    const QDateTime formTyped = user.type(words.address);
    onScreen(QStringLiteral("chromium"), words.address, formTyped);
    look();
    if (const std::optional<QRectF> field = test::locate(fullName))
        user.clickAt(field->center());
    look();
    // Back to the editor, all its text selected and copied, then to the terminal again.
    user.clickAt(editor.blankPage());
    look();
    user.tap(XK_a, {XK_Control_L});
    test::pause(1s);
    user.tap(XK_c, {XK_Control_L});
    look();
    user.clickAt(terminal.cells(10, 45, 1).center());
    user.type(QStringLiteral("ls"));
    look();
    user.tap(XK_Return);
    look();

    // The finish, and the work after it until the program rests with its redactions proposed.
    const double cpuBefore = processorMilliseconds(pid);
    QElapsedTimer clock;
    clock.start();
    test::ProgramDriver::pressCaptureHotKey();
    const std::optional<CaptureSession> guide = test::guideWithProposals(home, 900s);
    if (!guide)
        return fail("the work after the capture never stored its redaction proposals");
    waitForRest(pid);
    Figures figures;
    figures.steps = int(guide->steps.size());
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    figures.cpuPerStep = (processorMilliseconds(pid) - cpuBefore) / 1e3 / std::max(1, figures.steps);
    figures.coverage = test::coverageOf(*guide, shown);
    program->endInOrder(60s);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!desktopAvailable())
        return 2;
    const bool secrets = !(argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("plain"));
    const QString languages = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const std::optional<Figures> figures = runOnce(secrets ? secretWords : plainWords, secrets, languages);
    if (!figures)
        return 1;
    const test::SecretCoverage& coverage = figures->coverage;
    std::printf("%s%s: %d steps; pictures showing a secret %d, all covered %d; secrets shown %d, covered %d; wrong "
                "proposals %d (most in a picture without a secret %d); after the capture %.1f s, CPU %.3f s per step\n",
                secrets ? "secrets" : "no secrets",
                languages.isEmpty() ? "" : qPrintable(QStringLiteral(", system languages ") + languages), figures->steps,
                coverage.picturesShowing(), coverage.picturesCovered(), coverage.secretsShown(),
                coverage.secretsCovered(), coverage.wrongProposals(),
                coverage.mostWrongWithoutSecrets(), figures->seconds, figures->cpuPerStep);
    std::printf("%s\n", qPrintable(coverage.report()));
    std::fflush(stdout);
    return 0;
}
