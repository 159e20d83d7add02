#include "ControlSamples.h"
#include "DesignTestSupport.h"
#include "Gallery.h"
#include "QVDesignSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace qv {
namespace {

QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(QVSpace::s2));
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return line;
}

QWidget* pressed(QVButton* button)
{
    button->setDown(true);
    return button;
}

QWidget* disabled(QWidget* widget)
{
    widget->setEnabled(false);
    return widget;
}

QWidget* hovered(QWidget* widget)
{
    test::hover(*widget, true);
    return widget;
}

QVSurface* surface(const QVSurface::Look& look)
{
    auto* face = new QVSurface(look);
    face->setFixedSize(120, 48);
    return face;
}

// A face that keeps its own colours: translucent white on the capture panels' dark colour in
// both looks.
QWidget* darkPanelSurface()
{
    auto* panel = new QVSurface({QColor(0x1E, 0x1E, 0x1E), 10});
    panel->setFixedSize(140, 48);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(new QVSurface({QColor::fromRgbF(1, 1, 1, 0.08f), 7, QColor::fromRgbF(1, 1, 1, 0.2f)}));
    return panel;
}

// What the design system draws for buttons and list rows, drawn by `paint` in a widget of `size`.
class Drawing : public QWidget {
public:
    Drawing(QSize size, std::function<void(QPainter&, const QWidget&)> paint)
        : m_paint(std::move(paint))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter, *this);
    }

private:
    std::function<void(QPainter&, const QWidget&)> m_paint;
};

QWidget* disclosure(bool open)
{
    return new Drawing(QSize(150, 24), [open](QPainter& painter, const QWidget& widget) {
        painter.setFont(QVFont::meta());
        QVDisclosure::paint(painter, QRectF(widget.rect()), open, QStringLiteral("eye.slash"),
                            QStringLiteral("2 skipped"), QVColor::textMuted.resolve(&widget),
                            QVColor::textSecondary.resolve(&widget));
    });
}

QWidget* pictureWell(QVPictureWell::Scaling scaling, bool withPicture)
{
    QImage picture(160, 60, QImage::Format_RGB32);
    QPainter gradient(&picture);
    QLinearGradient colours(0, 0, 160, 60);
    colours.setColorAt(0, QColor(0x25, 0x63, 0xEB));
    colours.setColorAt(1, QColor(0xEC, 0x30, 0x13));
    gradient.fillRect(picture.rect(), colours);
    gradient.end();
    return new Drawing(QSize(96, 60), [=](QPainter& painter, const QWidget& widget) {
        QVPictureWell::paint(painter, &widget, QRectF(widget.rect()), withPicture ? picture : QImage(), scaling, 6, 16);
    });
}

// Every component in its states, in two columns.
std::unique_ptr<QWidget> componentsPage()
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(page.get());
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(32);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(10);
    right->setSpacing(10);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    left->addWidget(new QVLabel(QStringLiteral("Components"), QVFont::paneTitle(), QVColor::text));
    left->addWidget(new QVSectionLabel(QStringLiteral("Buttons: rest, pressed")));
    left->addWidget(row({new QVButton(QStringLiteral("Primary"), QVPrimaryButtonStyle{}),
                         pressed(new QVButton(QStringLiteral("Pressed"), QVPrimaryButtonStyle{})),
                         new QVButton(QStringLiteral("Accent"), QVAccentButtonStyle{}),
                         pressed(new QVButton(QStringLiteral("Pressed"), QVAccentButtonStyle{}))}));
    left->addWidget(new QVSectionLabel(QStringLiteral("Secondary: rest, hover, pressed, disabled")));
    left->addWidget(row({new QVButton(QStringLiteral("Rest")), hovered(new QVButton(QStringLiteral("Hover"))),
                         pressed(new QVButton(QStringLiteral("Pressed"))), disabled(new QVButton(QStringLiteral("Disabled")))}));
    left->addWidget(new QVButton(QStringLiteral("Primary filling the width, 36 high"),
                                 QVPrimaryButtonStyle{.fillsWidth = true, .height = QVControlSize::dialogButtonHeight}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Tags")));
    QList<QWidget*> tags;
    for (const char* tag : {"work", "design", "urgent", "Onboarding", "abc", "Straße"})
        tags.append(new QVTagBadge(QString::fromUtf8(tag)));
    left->addWidget(row({tags[0], tags[1], tags[2], tags[3], tags[4], tags[5]}));
    left->addWidget(row({new QVTagIcon(QStringLiteral("work")), new QVTagIcon(QStringLiteral("Onboarding")),
                         new QVTagIcon(QStringLiteral("design")), new QVTagIcon(QStringLiteral("urgent")),
                         new QVTagIcon(QStringLiteral("abc")), new QVTagIcon(QString())}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Chips")));
    left->addWidget(row({new QVChip(QStringLiteral("Neutral")),
                         new QVChip(QStringLiteral("Ink"), QStringLiteral("sparkles"), QVChip::Tone::ink),
                         new QVChip(QStringLiteral("Accent"), QStringLiteral("record.circle.fill"), QVChip::Tone::accent)}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Fields and menus")));
    auto* field = new QVDialogTextField(QStringLiteral("Session name"));
    field->setText(QStringLiteral("Expense report walkthrough"));
    left->addWidget(field);
    auto* code = new QVDialogTextField(QStringLiteral("Endpoint"), true);
    code->setText(QStringLiteral("https://api.example.com/v1"));
    left->addWidget(code);
    left->addWidget(row({new QVMenuTriggerLabel(QStringLiteral("PDF"), QStringLiteral("doc.richtext")),
                         new QVMenuTriggerLabel(QStringLiteral("Compact layout")),
                         new QVCloseButton(QStringLiteral("Close")), hovered(new QVCloseButton(QStringLiteral("Close")))}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Status dot: idle, active")));
    auto* activeDot = new QVStatusDot(8);
    activeDot->setActive(true);
    left->addWidget(row({new QVStatusDot(8), new QVLabel(QStringLiteral("Ready"), QVFont::meta(), QVColor::textSecondary),
                         activeDot, new QVLabel(QStringLiteral("Capturing"), QVFont::meta(), QVColor::textSecondary)}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Surfaces: card, well, fixed colours")));
    left->addWidget(row({surface(QVSurface::card(10)), surface(QVSurface::well(6)), darkPanelSurface()}));

    left->addWidget(new QVSectionLabel(QStringLiteral("Swatch rows: blue chosen, none chosen")));
    const std::vector<QVSwatchRow::Colour> palette = {
        {0xEC3013, QStringLiteral("Red")}, {0x2563EB, QStringLiteral("Blue")}, {0x16A34A, QStringLiteral("Green")}};
    left->addWidget(row({new QVSwatchRow(palette, 0x2563EB, [](std::uint32_t) {}),
                         new QVSwatchRow(palette, 0x123456, [](std::uint32_t) {})}));
    left->addStretch(1);

    right->addWidget(new QVSectionLabel(QStringLiteral("Sidebar rows: plain, hover, selected, selection drawn elsewhere")));
    auto* plainRow = new QVSidebarRow(new QVLabel(QStringLiteral("All captures"), QVFont::nav(), QVColor::text));
    auto* hoverRow = new QVSidebarRow(new QVLabel(QStringLiteral("Pinned"), QVFont::nav(), QVColor::text));
    test::hover(*hoverRow, true);
    auto* selectedRow = new QVSidebarRow(new QVLabel(QStringLiteral("Recent"), QVFont::nav(), QVColor::text));
    selectedRow->setSelected(true);
    auto* elsewhereRow = new QVSidebarRow(new QVLabel(QStringLiteral("Finished"), QVFont::nav(), QVColor::text));
    elsewhereRow->setSelected(true);
    elsewhereRow->setDrawsSelection(false);
    for (QWidget* sidebarRow : {plainRow, hoverRow, selectedRow, elsewhereRow})
        right->addWidget(sidebarRow);

    right->addWidget(new QVSectionLabel(QStringLiteral("Card and divider")));
    auto* cardContent = new QWidget;
    auto* cardLayout = new QVBoxLayout(cardContent);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    cardLayout->addWidget(new QVLabel(QStringLiteral("Onboarding a new hire"), QVFont::itemTitle(), QVColor::text));
    cardLayout->addWidget(new QVDivider(QVColor::border));
    auto* metaLine = new QHBoxLayout;
    metaLine->setSpacing(8);
    metaLine->addWidget(new QVLabel(QStringLiteral("12 steps"), QVFont::meta(), QVColor::textSecondary));
    metaLine->addWidget(new QVDivider(QVColor::border, Qt::Vertical));
    metaLine->addWidget(new QVLabel(QStringLiteral("edited today"), QVFont::meta(), QVColor::textSecondary));
    metaLine->addStretch(1);
    cardLayout->addLayout(metaLine);
    right->addWidget(new QVCard(cardContent));

    right->addWidget(new QVSectionLabel(QStringLiteral("Notice")));
    right->addWidget(new QVNotice(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Accessibility is off"),
                                  QStringLiteral("Steps cannot name the controls you use."), QStringLiteral("Turn on"), [] {}));

    right->addWidget(new QVSectionLabel(QStringLiteral("Disclosure: closed, open")));
    right->addWidget(row({disclosure(false), disclosure(true)}));
    right->addWidget(new QVSectionLabel(QStringLiteral("Picture wells: filled, fitted, no picture")));
    right->addWidget(row({pictureWell(QVPictureWell::Scaling::fill, true), pictureWell(QVPictureWell::Scaling::fit, true),
                          pictureWell(QVPictureWell::Scaling::fill, false)}));

    right->addWidget(new QVSectionLabel(QStringLiteral("Empty state")));
    auto* empty = new QVEmptyState({.systemImage = QStringLiteral("doc.text.magnifyingglass"),
                                    .title = QStringLiteral("No captures yet"),
                                    .message = QStringLiteral("Record what you do on screen and it becomes a guide you can edit and export."),
                                    .actionTitle = QStringLiteral("New capture"),
                                    .action = [] {},
                                    .secondaryActionTitle = QStringLiteral("Open example"),
                                    .secondaryAction = [] {}});
    empty->setMinimumHeight(220);
    right->addWidget(empty, 1);
    return page;
}

// A token's colour as a rounded swatch.
class Swatch : public QWidget {
public:
    explicit Swatch(QVDynamicColor color)
        : m_color(color)
    {
        setFixedSize(44, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QVColor::borderStrong.resolve(this), 1));
        painter.setBrush(m_color.resolve(this));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QVRadius::sm, QVRadius::sm);
    }

private:
    QVDynamicColor m_color;
};

const std::pair<const char*, QVDynamicColor> colourTokens[] = {
    {"canvas", QVColor::canvas}, {"card", QVColor::card}, {"well", QVColor::well}, {"hover", QVColor::hover},
    {"sidebarHover", QVColor::sidebarHover}, {"sidebarSelection", QVColor::sidebarSelection},
    {"toolTip", QVColor::toolTip}, {"toolTipBorder", QVColor::toolTipBorder}, {"text", QVColor::text},
    {"textSecondary", QVColor::textSecondary}, {"textMuted", QVColor::textMuted}, {"border", QVColor::border},
    {"borderStrong", QVColor::borderStrong}, {"ink", QVColor::ink}, {"onInk", QVColor::onInk},
    {"inkPressed", QVColor::inkPressed}, {"action", QVColor::action}, {"actionPressed", QVColor::actionPressed},
    {"onAction", QVColor::onAction}, {"accent", QVColor::accent}, {"accentPressed", QVColor::accentPressed},
    {"accentSoft", QVColor::accentSoft}, {"accentText", QVColor::accentText},
};

// Every colour token with its name.
std::unique_ptr<QWidget> tokensPage()
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page.get());
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const auto& [name, token] : colourTokens) {
        grid->addWidget(new Swatch(token), index / 3, (index % 3) * 2);
        grid->addWidget(new QVLabel(QString::fromLatin1(name), QVFont::nav(), QVColor::text), index / 3, (index % 3) * 2 + 1);
        ++index;
    }
    return page;
}

// Every symbol of the table with its name.
std::unique_ptr<QWidget> symbolsPage()
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page.get());
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const QStringList symbols = QVSymbol::symbols();
    for (int index = 0; index < symbols.size(); ++index) {
        grid->addWidget(new QVSymbolView(symbols[index], 16, QVColor::text), index / 4, (index % 4) * 2);
        grid->addWidget(new QVLabel(symbols[index], QVFont::meta(), QVColor::textSecondary), index / 4, (index % 4) * 2 + 1);
    }
    return page;
}

// One picture of the controls page: a control in one state.
struct ControlPicture {
    const char* control;
    test::ControlState state;
    QImage picture;
    QLabel* cell;
};

// The number of pixels of `picture` that are not `background`.
int paintedPixels(const QImage& picture, const QColor& background)
{
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            painted += test::sameColor(picture.pixelColor(x, y), background, 8) ? 0 : 1;
    }
    return painted;
}

// The number of pixels in which two pictures of one size differ.
int differentPixels(const QImage& one, const QImage& other)
{
    int different = 0;
    for (int y = 0; y < std::min(one.height(), other.height()); ++y) {
        for (int x = 0; x < std::min(one.width(), other.width()); ++x)
            different += test::sameColor(one.pixelColor(x, y), other.pixelColor(x, y), 8) ? 0 : 1;
    }
    return different;
}

// Every control in every state, one row a control, each picture made in `look` (and listed in
// `pictures`); then the controls that only show something (spinner, labels, tool-tip bubble).
std::unique_ptr<QWidget> controlsPage(QVAppearance look, std::vector<ControlPicture>* pictures = nullptr)
{
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    QVTheme::setAppearance(page.get(), look);
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new QVLabel(QStringLiteral("Controls"), QVFont::paneTitle(), QVColor::text));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    for (std::size_t state = 0; state < test::allControlStates.size(); ++state)
        grid->addWidget(new QVSectionLabel(QString::fromLatin1(test::name(test::allControlStates[state]))), 0, int(state) + 1);
    int row = 1;
    for (const test::ControlSample& sample : test::controlSamples()) {
        grid->addWidget(new QVLabel(QString::fromLatin1(sample.name), QVFont::nav(), QVColor::text), row, 0);
        const test::MadeControl probe = sample.make();
        const bool checkable = bool(probe.check);
        delete probe.control;
        for (std::size_t state = 0; state < test::allControlStates.size(); ++state) {
            const test::ControlState shown = test::allControlStates[state];
            if (shown == test::ControlState::checked && !checkable)
                continue;
            const QImage image = test::renderControl(sample, shown, look);
            auto* picture = new QLabel;
            picture->setPixmap(QPixmap::fromImage(image));
            grid->addWidget(picture, row, int(state) + 1, Qt::AlignLeft | Qt::AlignVCenter);
            if (pictures)
                pictures->push_back({sample.name, shown, image, picture});
        }
        ++row;
    }
    column->addLayout(grid);
    auto* shows = new QHBoxLayout;
    shows->setSpacing(24);
    shows->addWidget(new QVSpinner(16, QSize(24, 24)));
    auto* eliding = new QVElidingLabel(QStringLiteral("Onboarding a new hire with the expense tool"), QVFont::nav(),
                                       QVColor::text, Qt::ElideMiddle);
    eliding->setFixedWidth(180);
    shows->addWidget(eliding);
    auto* status = new QVSymbolLabel(QVFont::meta(), 11);
    status->setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Saved"), QVColor::textSecondary);
    shows->addWidget(status);
    auto* bubbleHost = new QWidget;
    bubbleHost->setFixedSize(QVToolTipBubble::bubbleWidth + 24, 80);
    auto* bubble = new QVToolTipBubble({.title = QStringLiteral("Rectangle"),
                                        .description = QStringLiteral("Draws a box around what matters."),
                                        .shortcut = QStringLiteral("R")},
                                       bubbleHost);
    bubble->resize(bubble->sizeHint());
    bubble->place(QPoint(6, 6));
    bubble->setPresented(true);
    shows->addWidget(bubbleHost);
    shows->addStretch(1);
    column->addLayout(shows);
    column->addStretch(1);
    return page;
}

TEST(Gallery, ControlsPageShowsEveryStateInBothLooks)
{
    const bool motion = QVMotion::isEnabled();
    QVMotion::setEnabled(false);
    const std::vector<test::ControlSample> samples = test::controlSamples();
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        const char* lookName = look == QVAppearance::light ? "light" : "dark";
        std::vector<ControlPicture> pictures;
        std::unique_ptr<QWidget> page = controlsPage(look, &pictures);
        const QImage picture = test::renderInLook(*page, page->sizeHint(), look);
        EXPECT_TRUE(test::sameColor(picture.pixelColor(5, 5), QVColor::canvas.resolve(look)));
        test::writeToGallery(picture, QStringLiteral("design-controls"), look);

        const auto pictureOf = [&](const char* control, test::ControlState state) -> const ControlPicture* {
            const auto found = std::find_if(pictures.begin(), pictures.end(), [&](const ControlPicture& each) {
                return qstrcmp(each.control, control) == 0 && each.state == state;
            });
            return found == pictures.end() ? nullptr : &*found;
        };
        for (const test::ControlSample& sample : samples) {
            const QColor background = sample.background.value_or(QVColor::canvas.resolve(look));
            const ControlPicture* rest = pictureOf(sample.name, test::ControlState::rest);
            const ControlPicture* off = pictureOf(sample.name, test::ControlState::disabled);
            ASSERT_TRUE(rest && off) << sample.name;
            // Each control draws itself, looks different when it cannot be used, and the page shows
            // its pictures where they stand.
            EXPECT_GT(paintedPixels(rest->picture, background), 40) << sample.name << " " << lookName;
            EXPECT_GT(differentPixels(rest->picture, off->picture), 20) << sample.name << " " << lookName;
            if (const ControlPicture* checked = pictureOf(sample.name, test::ControlState::checked)) {
                EXPECT_GT(differentPixels(rest->picture, checked->picture), 20) << sample.name << " " << lookName;
            }
            const QRect cell(rest->cell->mapTo(page.get(), QPoint(0, 0)), rest->picture.size());
            EXPECT_EQ(differentPixels(picture.copy(cell), rest->picture), 0) << sample.name << " " << lookName;
        }
    }
    QVMotion::setEnabled(motion);
    for (const char* look : {"light", "dark"})
        EXPECT_TRUE(QFileInfo::exists(test::galleryFolder() + "/design-controls-" + look + ".png")) << look;
}

TEST(Gallery, ComponentsPageInBothLooks)
{
    std::unique_ptr<QWidget> page = componentsPage();
    const test::GalleryPictures pictures = test::renderToGallery(*page, QSize(980, 860), QStringLiteral("design-components"));
    ASSERT_EQ(pictures.light.size(), QSize(980, 860));
    EXPECT_TRUE(test::sameColor(pictures.light.pixelColor(5, 5), QVColor::canvas.resolve(QVAppearance::light)));
    EXPECT_TRUE(test::sameColor(pictures.dark.pixelColor(5, 5), QVColor::canvas.resolve(QVAppearance::dark)));
    for (const char* look : {"light", "dark"})
        EXPECT_TRUE(QFileInfo::exists(test::galleryFolder() + "/design-components-" + look + ".png")) << look;
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(Gallery, TokensAndSymbolsPagesInBothLooks)
{
    std::unique_ptr<QWidget> tokens = tokensPage();
    const test::GalleryPictures swatches = test::renderToGallery(*tokens, QSize(720, 340), QStringLiteral("design-tokens"));
    // Each swatch shows its token's light value in the light picture and its dark value in the dark one.
    QList<const Swatch*> shown;
    for (const QWidget* child : tokens->findChildren<QWidget*>())
        if (const auto* swatch = dynamic_cast<const Swatch*>(child))
            shown.append(swatch);
    ASSERT_EQ(shown.size(), qsizetype(std::size(colourTokens)));
    for (qsizetype index = 0; index < shown.size(); ++index) {
        const auto& [name, token] = colourTokens[index];
        const QPoint middle = shown[index]->geometry().center();
        EXPECT_TRUE(test::sameColor(swatches.light.pixelColor(middle), token.resolve(QVAppearance::light), 0)) << name;
        EXPECT_TRUE(test::sameColor(swatches.dark.pixelColor(middle), token.resolve(QVAppearance::dark), 0)) << name;
    }
    std::unique_ptr<QWidget> symbols = symbolsPage();
    test::renderToGallery(*symbols, QSize(1100, 760), QStringLiteral("design-symbols"));
}

} // namespace
} // namespace qv
