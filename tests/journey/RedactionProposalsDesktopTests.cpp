// Redaction proposals on the screens guides show, recorded by the real quillora executable on the
// headless desktop: real programs, real input, and each picture in which a person can read the
// secret must get a proposal that covers it.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "RecordingRealPrograms.h"
#include "SecretsOnScreen.h"

#include <X11/keysym.h>

#include <functional>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString address = QStringLiteral("jane.doe@example.com");
const QString key = QStringLiteral("ghp_Q7fT2mXw9LpA3nR8vK1zY4bC6dE");
const QString card = QStringLiteral("4111 1111 1111 1111");
const QRect editorPlace(40, 60, 860, 480);
const QPoint terminalPlace(960, 80);

class RedactionProposals;

struct Case {
    const char* name;
    // Needs these programs.
    QStringList programs;
    // Does what a guide shows, with the capture running; the secrets it showed.
    std::function<std::vector<test::ShownSecret>(RedactionProposals&)> show;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class RedactionProposals : public RecordingRealPrograms, public testing::WithParamInterface<Case> {
public:
    using RecordingRealPrograms::clickAt;
    using RecordingRealPrograms::input;

    // Types into the focused control as a keyboard does; the text is whole on the screen from the
    // moment this returns.
    QDateTime typed(const QString& text)
    {
        test::ProgramDriver::type(text);
        test::pause(300ms);
        return QDateTime::currentDateTimeUtc();
    }

    // The text editor in front, its text clicked into.
    std::unique_ptr<test::TextEditor> editor()
    {
        auto started = std::make_unique<test::TextEditor>(editorPlace);
        EXPECT_TRUE(started->isReady()) << "the text editor never showed where it was put";
        const QPointF inside = started->blankPage();
        test::ProgramDriver::bringToFront(started->windowTitle(), [inside] { return std::optional(inside); });
        clickAt(inside);
        return started;
    }

    // Where the editor shows `text` on the screen, from `from` on.
    test::ShownSecret inEditor(const QString& text, const QDateTime& from)
    {
        std::optional<QRectF> box;
        EXPECT_TRUE(test::waitUntil([&] { return (box = test::textOnScreen(QStringLiteral("mousepad"), text)).has_value(); }, 10s))
            << "the editor never showed " << text.toStdString();
        return {text, box.value_or(QRectF()), from};
    }
};

// The address typed with the cursor beside it, then the cursor set down below it.
std::vector<test::ShownSecret> addressBesideTheCursor(RedactionProposals& test)
{
    const auto editor = test.editor();
    const QDateTime whole = test.typed(QStringLiteral("Meeting notes: contact ") + address);
    const test::ShownSecret shown = test.inEditor(address, whole);
    test.clickAt(editor->blankPage());
    test::pause(2s);
    return {shown};
}

// Selects the line before the cursor and copies it; a moment later works in the terminal, so that
// the selection shows as the editor shows it without the focus. (A step's picture is taken as its
// key goes down: the selection shows from the copy's on.)
void selectCopyAndLeave(RedactionProposals& test, const test::Terminal& terminal)
{
    test::pause(1500ms);
    test.input.tap(XK_Home, {XK_Shift_L});
    test::pause(1s);
    test.input.tap(XK_c, {XK_Control_L});
    test::pause(2s);
    test.clickAt(terminal.cells(6, 40, 1).center());
    test.typed(QStringLiteral("ls"));
    test::pause(2s);
    test.input.tap(XK_Return);
    test::pause(2s);
}

// A line typed in the editor, then selected and left as selectCopyAndLeave() does: the secret at
// its end is shown from the moment it is typed.
std::vector<test::ShownSecret> selectedInTheEditor(RedactionProposals& test, const QString& before, const QString& secret)
{
    const test::Terminal terminal(terminalPlace);
    const auto editor = test.editor();
    const QDateTime whole = test.typed(before + secret);
    const test::ShownSecret shown = test.inEditor(secret, whole);
    selectCopyAndLeave(test, terminal);
    return {shown};
}

// The address selected, while the editor has the focus and once another window has it.
std::vector<test::ShownSecret> addressSelected(RedactionProposals& test)
{
    return selectedInTheEditor(test, QStringLiteral("Meeting notes: contact "), address);
}

// A card number typed in the editor's monospace font, then selected in the same way.
std::vector<test::ShownSecret> cardNumberInMonospace(RedactionProposals& test)
{
    return selectedInTheEditor(test, QStringLiteral("Card on file: "), card);
}

// A key typed in a terminal, light on dark, and printed by it on the line below.
std::vector<test::ShownSecret> keyEchoedInATerminal(RedactionProposals& test)
{
    const test::Terminal terminal(terminalPlace);
    EXPECT_TRUE(terminal.isReady()) << "the terminal never showed where it was put";
    const QPointF inside = terminal.cells(8, 40, 1).center();
    test::ProgramDriver::bringToFront(test::Terminal::windowTitle(), [inside] { return std::optional(inside); });
    test.clickAt(inside);
    test.typed(QStringLiteral("echo ") + key);
    const QDateTime command = terminal.textShownAt(0, 7, int(key.size()));
    EXPECT_TRUE(command.isValid()) << "the terminal never showed the command";
    test.input.tap(XK_Return);
    const QDateTime printed = terminal.textShownAt(1, 0, int(key.size()));
    EXPECT_TRUE(printed.isValid()) << "the terminal never printed the key";
    test.typed(QStringLiteral("ls"));
    test.input.tap(XK_Return);
    test::pause(2s);
    test.clickAt(inside);
    test::pause(2s);
    return {{key, terminal.cells(0, 7, int(key.size())), command}, {key, terminal.cells(1, 0, int(key.size())), printed}};
}

// An address typed into a web form's field, which then loses the focus.
std::vector<test::ShownSecret> addressInAWebForm(RedactionProposals& test)
{
    QTemporaryDir profile;
    const test::OutsideApplication browser(
        QStringLiteral("chromium"),
        test::chromiumArguments(profile.path(), QStringLiteral("file://") + QStringLiteral(QV_WEB_FORM)));
    const test::Wanted email{QStringLiteral("chromium"), ATSPI_ROLE_ENTRY, QStringLiteral("Email address")};
    const test::Wanted name{QStringLiteral("chromium"), ATSPI_ROLE_ENTRY, QStringLiteral("Full name")};
    std::optional<QRectF> field;
    EXPECT_TRUE(test::waitUntil([&] { return (field = test::locate(email)).has_value(); }, 120s)) << "the form never showed";
    if (!field)
        return {};
    test::ProgramDriver::bringToFront(QStringLiteral("Team sign-up - Chromium"),
                                      [&]() -> std::optional<QPointF> {
                                          const std::optional<QRectF> bounds = test::locate(email);
                                          return bounds ? std::optional(bounds->center()) : std::nullopt;
                                      });
    test.clickAt(field->center());
    const QDateTime whole = test.typed(address);
    std::optional<QRectF> box;
    EXPECT_TRUE(test::waitUntil([&] { return (box = test::textOnScreen(QStringLiteral("chromium"), address)).has_value(); }, 10s));
    test::pause(1500ms);
    if (const std::optional<QRectF> other = test::locate(name))
        test.clickAt(other->center());
    test::pause(2s);
    return {{address, box.value_or(QRectF()), whole}};
}

TEST_P(RedactionProposals, EveryPictureThatShowsTheSecretGetsAProposalCoveringIt)
{
    if (const QString missing = test::missingProgramsReason(GetParam().programs); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    const std::vector<test::ShownSecret> secrets = GetParam().show(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(finishCapture());
    const std::optional<CaptureSession> finished = test::guideWithProposals(home, 600s);
    ASSERT_TRUE(finished) << "the work after the capture never stored its redaction proposals";
    const test::SecretCoverage coverage = test::coverageOf(*finished, secrets);
    ASSERT_GT(coverage.picturesShowing(), 0) << "no picture shows the secret";
    EXPECT_EQ(coverage.picturesCovered(), coverage.picturesShowing()) << coverage.report().toStdString();
    EXPECT_LE(coverage.mostWrongWithoutSecrets(), 1) << coverage.report().toStdString();
}

INSTANTIATE_TEST_SUITE_P(RealScreens, RedactionProposals,
                         testing::Values(Case{"AddressBesideTheCursor", {"mousepad"}, addressBesideTheCursor},
                                         Case{"AddressSelected", {"mousepad", "xterm"}, addressSelected},
                                         Case{"CardNumberInMonospace", {"mousepad", "xterm"}, cardNumberInMonospace},
                                         Case{"KeyEchoedInADarkTerminal", {"xterm"}, keyEchoedInATerminal},
                                         Case{"AddressInAWebForm", {"chromium"}, addressInAWebForm}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qv
