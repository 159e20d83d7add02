#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVScrollDocument.h"

#include <QDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(KeyboardWalkTest, TellsInternalNamesFromWords)
{
    const struct {
        const char* text;
        bool internal;
    } cases[] = {
        {"checkmark.circle.fill", true}, // a symbol's name
        {"onboarding.back", true},       // a text key shown as itself
        {"report.pdf", false},           // a file name
        {"Open Guide", false},
        {"v1.2", false},
    };
    for (const auto& sample : cases)
        EXPECT_EQ(test::looksLikeInternalName(QString::fromLatin1(sample.text)), sample.internal) << sample.text;
}

// A scrolled document is a Tab stop without an action of its own, so only the walk's look at its
// stops asks for its name.
TEST(KeyboardWalkTest, AScrolledDocumentIsAStopThatNeedsAName)
{
    for (const QString& name : {QString(), QStringLiteral("Activity log")}) {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Walk"));
        auto* layout = new QVBoxLayout(&window);
        auto* document = new QVScrollDocument(name);
        document->setWidget(new QVLabel(QStringLiteral("Connected"), QVFont::meta(), QVColor::text));
        layout->addWidget(document);
        layout->addWidget(new QVButton(QStringLiteral("Done")));
        const test::KeyboardWalk walk = test::walkKeyboard(window);
        EXPECT_EQ(walk.stops.size(), 2u) << walk.report().toStdString();
        EXPECT_EQ(walk.problems.join('\n').contains(QStringLiteral("has no name")), name.isEmpty())
            << walk.report().toStdString();
        if (!name.isEmpty()) {
            EXPECT_TRUE(walk.problems.isEmpty()) << walk.report().toStdString();
        }
    }
}

} // namespace
} // namespace qv
