#include "OnboardingPages.h"

#include "AppSettings.h"
#include "OnboardingPreview.h"
#include "PermissionsService.h"
#include "QVButton.h"
#include "QVChip.h"
#include "QVChoiceTile.h"
#include "QVRadioGroup.h"
#include "QVColor.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLinkButton.h"
#include "QVLocalized.h"
#include "QVPlainText.h"
#include "QVSurface.h"
#include "QVSymbol.h"

#include <QBoxLayout>

namespace qv {

namespace {

// The wizard is always dark: its tokens are read in the dark look.
QColor dark(QVDynamicColor color, double opacity = 1)
{
    QColor resolved = color.resolve(QVAppearance::dark);
    resolved.setAlphaF(float(opacity));
    return resolved;
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A rounded face in the wizard's own colours.
QVSurface* panel(QColor fill, double radius, QColor stroke)
{
    return new QVSurface({fill, radius, stroke});
}

QVLabel* wrapped(const QString& text, const QFont& font, QVDynamicColor color)
{
    auto* label = new QVLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

// The pages centre their contents, each of a width of its own; the side margins only keep them off
// the window's edges, so that a screen narrower than the wizard shows them whole.
constexpr int sideMargin = 32;

// `widget` in the middle of a row. Rather than an alignment, which would measure wrapped texts at
// their natural width and squeeze them in height.
QHBoxLayout* centred(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// The symbol in its tile, the title and the subtitle, centred.
QWidget* header(const QString& symbol, const char* titleKey, const char* subtitleKey)
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* tile = panel(white(0.08), 18, white(0.08));
    tile->setFixedSize(70, 70);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new QVSymbolView(symbol, 32, QVColor::text), 0, Qt::AlignCenter);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto* title = wrapped(QVLocalized(QString::fromLatin1(titleKey)), QVFont::text(28, QFont::DemiBold), QVColor::text);
    title->setObjectName(QStringLiteral("onboarding.title"));
    title->setAlignment(Qt::AlignHCenter);
    auto* subtitle =
        wrapped(QVLocalized(QString::fromLatin1(subtitleKey)), QVFont::text(14, QFont::Normal), QVColor::textSecondary);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setFixedWidth(560);
    // At most three lines.
    subtitle->setMaximumHeight(3 * QFontMetrics(subtitle->font()).lineSpacing() + 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(title);
    texts->addLayout(centred(subtitle));
    column->addLayout(texts);
    return header;
}

QString caseName(PermissionKind kind)
{
    return toString(kind);
}

QColor tintColor(OnboardingPages::RowLook::Tint tint)
{
    switch (tint) {
    case OnboardingPages::RowLook::Tint::secondary:
        return dark(QVColor::textSecondary);
    case OnboardingPages::RowLook::Tint::accent:
        return dark(QVColor::accent);
    case OnboardingPages::RowLook::Tint::muted:
        return dark(QVColor::textMuted);
    }
    return dark(QVColor::textMuted);
}

// A status symbol in a colour the design tokens do not name. Beside its text, which says what it
// shows: screen readers need no name for it.
QVSymbolView* tintedSymbol(const QString& symbol, double size, const QColor& color)
{
    auto* view = new QVSymbolView(symbol, size, color);
    view->setFixedSize(20, int(QVSymbol::boxSide(size)) + 2);
    view->setObjectName(QStringLiteral("onboarding.status"));
    return view;
}

} // namespace

namespace OnboardingPages {

QWidget* intro(OnboardingPage page)
{
    struct Content {
        const char* symbol;
        const char* title;
        const char* subtitle;
        OnboardingPreview::Kind preview;
    };
    const Content content = [page] {
        switch (page) {
        case OnboardingPage::capture:
            return Content{"cursorarrow.click.2", QVKey("onboarding.capture.title"),
                           QVKey("onboarding.capture.subtitle"), OnboardingPreview::Kind::capture};
        case OnboardingPage::edit:
            return Content{"rectangle.and.pencil.and.ellipsis", QVKey("onboarding.edit.title"),
                           QVKey("onboarding.edit.subtitle"), OnboardingPreview::Kind::edit};
        default:
            return Content{"sparkles.rectangle.stack.fill", QVKey("onboarding.intro.title"),
                           QVKey("onboarding.intro.subtitle"), OnboardingPreview::Kind::welcome};
        }
    }();
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(sideMargin, 52, sideMargin, 52);
    column->setSpacing(32);
    column->addStretch(1);
    column->addWidget(header(QString::fromLatin1(content.symbol), content.title, content.subtitle));
    auto* preview = new OnboardingPreview(content.preview);
    preview->setFixedSize(620, 250);
    column->addWidget(preview, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return widget;
}

RowLook rowLook(PermissionKind kind, PermissionStatus status)
{
    if (status == PermissionStatus::granted)
        return {QStringLiteral("checkmark.circle.fill"), RowLook::Tint::secondary, false, false, false, false};
    if (isRequired(kind)) {
        return {status == PermissionStatus::denied ? QStringLiteral("exclamationmark.circle.fill")
                                                   : QStringLiteral("circle.dashed"),
                RowLook::Tint::accent, true, true, true, true};
    }
    return {QStringLiteral("circle.dashed"), RowLook::Tint::muted, false, false, true, true};
}

} // namespace OnboardingPages

PermissionsPage::PermissionsPage(PermissionsService& permissions, bool x11Session, QWidget* parent)
    : QWidget(parent)
    , m_permissions(permissions)
    , m_x11Session(x11Session)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, 56, sideMargin, 56);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(header(QStringLiteral("hand.raised.square.on.square.fill"), QVKey("onboarding.permissions.title"),
                             QVKey("onboarding.permissions.subtitle")));
    auto* list = new QWidget;
    list->setFixedWidth(660);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    if (!x11Session) {
        // Nothing can be captured here; the library, the editor and export still work.
        auto* notice = panel(dark(QVColor::accent, 0.12), 7, dark(QVColor::accent, 0.4));
        notice->setObjectName(QStringLiteral("onboarding.x11Required"));
        auto* row = new QHBoxLayout(notice);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(tintedSymbol(QStringLiteral("exclamationmark.triangle.fill"), 14, dark(QVColor::accent)), 0,
                       Qt::AlignTop);
        row->addWidget(wrapped(QVLocalized(QStringLiteral("onboarding.x11Required")), QVFont::meta(), QVColor::text), 1);
        listLayout->addWidget(notice);
    }
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    listLayout->addLayout(m_rows);

    m_relaunchNotice = panel(white(0.055), 7, white(0.08));
    m_relaunchNotice->setObjectName(QStringLiteral("onboarding.relaunchNotice"));
    auto* noticeRow = new QHBoxLayout(m_relaunchNotice);
    noticeRow->setContentsMargins(12, 12, 12, 12);
    noticeRow->setSpacing(12);
    noticeRow->addWidget(tintedSymbol(QStringLiteral("arrow.clockwise.circle.fill"), 14, dark(QVColor::accent)), 0,
                         Qt::AlignTop);
    auto* noticeText = new QVBoxLayout;
    noticeText->setSpacing(8);
    noticeText->addWidget(new QVLabel(QVLocalized(QStringLiteral("onboarding.relaunch.title")),
                                      QVFont::text(12.5, QFont::Medium), QVColor::text));
    noticeText->addWidget(wrapped(QVLocalized(QStringLiteral("onboarding.relaunch.detail")), QVFont::meta(),
                                  QVColor::textSecondary));
    m_relaunchButton = new QVButton(QVLocalized(QStringLiteral("onboarding.relaunch.button")), QVSecondaryButtonStyle{});
    m_relaunchButton->setObjectName(QStringLiteral("onboarding.relaunch"));
    m_relaunchButton->hide();
    noticeText->addWidget(m_relaunchButton, 0, Qt::AlignLeft);
    noticeRow->addLayout(noticeText, 1);
    m_relaunchNotice->hide();
    listLayout->addWidget(m_relaunchNotice);
    connect(m_relaunchButton, &QAbstractButton::clicked, this, [this] {
        if (m_relaunch)
            m_relaunch();
    });

    column->addLayout(centred(list));
    column->addStretch(1);
    connect(&permissions, &PermissionsService::statusesChanged, this, &PermissionsPage::rebuildRows);
    rebuildRows();
}

void PermissionsPage::setRelaunch(std::function<void()> relaunch)
{
    m_relaunch = std::move(relaunch);
    m_relaunchButton->setVisible(bool(m_relaunch));
}

void PermissionsPage::setShowsRelaunchNotice(bool shows)
{
    m_relaunchNotice->setVisible(shows);
}

void PermissionsPage::rebuildRows()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PermissionKind kind : allCases<PermissionKind>()) {
        // A fresh answer of the desktop for each row, whatever the last refresh published.
        const PermissionStatus status = m_permissions.status(kind);
        const OnboardingPages::RowLook look = OnboardingPages::rowLook(kind, status);
        const QString name = caseName(kind);
        auto* row = panel(dark(QVColor::card), 7, look.accentBorder ? dark(QVColor::accent, 0.4) : dark(QVColor::border));
        row->setObjectName(QStringLiteral("onboarding.permission.") + name);
        row->setAccessibleName(displayName(kind));
        row->setAccessibleDescription(status == PermissionStatus::granted ? QVLocalized(QStringLiteral("onboarding.granted"))
                                                                          : whenDenied(kind, !m_x11Session));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 12, 12, 12);
        line->setSpacing(12);
        line->addWidget(tintedSymbol(look.symbol, 15, tintColor(look.tint)), 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        titleLine->addWidget(new QVLabel(displayName(kind), QVFont::text(12.5, QFont::Medium), QVColor::text));
        titleLine->addWidget(new QVChip(QVLocalized(isRequired(kind) ? QStringLiteral("onboarding.required")
                                                                     : QStringLiteral("onboarding.optional")),
                                        std::nullopt, look.accentChip ? QVChip::Tone::accent : QVChip::Tone::neutral));
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        texts->addWidget(wrapped(purpose(kind), QVFont::meta(), QVColor::textSecondary));
        if (look.showsDeniedLine) {
            auto* denied = wrapped(QVLocalized(QStringLiteral("onboarding.whenDenied"), whenDenied(kind, !m_x11Session)),
                                   QVFont::meta(), QVColor::textMuted);
            denied->setObjectName(QStringLiteral("onboarding.denied"));
            texts->addWidget(denied);
        }
        line->addLayout(texts, 1);
        line->addSpacing(8);

        if (look.offersActions) {
            auto* actions = new QVBoxLayout;
            actions->setSpacing(2);
            // Only what can change the status on this desktop is offered: assistive technologies
            // can be switched on from here, the display and its RECORD extension cannot.
            if (kind == PermissionKind::accessibility) {
                auto* grant = new QVButton(QVLocalized(QStringLiteral("onboarding.grant")), QVSecondaryButtonStyle{});
                grant->setObjectName(QStringLiteral("onboarding.grant.") + name);
                connect(grant, &QAbstractButton::clicked, this, [this, kind] {
                    m_permissions.request(kind);
                    Q_EMIT permissionActionTaken();
                });
                actions->addWidget(grant, 0, Qt::AlignRight);
            }
            if (m_permissions.canOpenSettings(kind)) {
                auto* open = new QVLinkButton(QVLocalized(QStringLiteral("onboarding.openSettings")));
                open->setObjectName(QStringLiteral("onboarding.openSettings.") + name);
                connect(open, &QAbstractButton::clicked, this, [this, kind] {
                    m_permissions.openSettings(kind);
                    Q_EMIT permissionActionTaken();
                });
                actions->addWidget(open, 0, Qt::AlignRight);
            }
            actions->addStretch(1);
            line->addLayout(actions);
        } else {
            line->addWidget(new QVLabel(QVLocalized(QStringLiteral("onboarding.granted")), QVFont::meta(), QVColor::textMuted),
                            0, Qt::AlignTop);
        }
        m_rows->addWidget(row);
    }
}

ModePage::ModePage(AppSettings& settings, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, 68, sideMargin, 68);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(header(QStringLiteral("record.circle"), QVKey("onboarding.mode.title"), QVKey("onboarding.mode.subtitle")));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addStretch(1);
    struct Card {
        CaptureMode mode;
        const char* symbol;
        const char* title;
        const char* subtitle;
    };
    auto* modes = new QVRadioGroup(this);
    for (const Card& card : {Card{CaptureMode::actionDriven, "point.topleft.down.curvedto.point.bottomright.up",
                                  QVKey("onboarding.mode.action.title"), QVKey("onboarding.mode.action.subtitle")},
                             Card{CaptureMode::screenRecording, "video.badge.waveform",
                                  QVKey("onboarding.mode.recording.title"), QVKey("onboarding.mode.recording.subtitle")}}) {
        // One capture mode as a large selectable card.
        auto* choice = new QVChoiceTile({.symbol = QString::fromLatin1(card.symbol),
                                         .title = QVLocalized(QString::fromLatin1(card.title)),
                                         .subtitle = QVLocalized(QString::fromLatin1(card.subtitle)),
                                         .arrangement = QVChoiceTile::Arrangement::card});
        choice->setFixedSize(choice->sizeHint());
        connect(choice, &QAbstractButton::toggled, choice, [choice](bool on) {
            choice->setAccessibleDescription(on ? QVLocalized(QStringLiteral("onboarding.mode.selected")) : QString());
        });
        choice->setObjectName(QStringLiteral("onboarding.mode.") + toString(card.mode));
        choice->setChecked(settings.defaultMode() == card.mode);
        const CaptureMode mode = card.mode;
        connect(choice, &QAbstractButton::clicked, &settings, [&settings, mode] { settings.setDefaultMode(mode); });
        connect(&settings, &AppSettings::defaultModeChanged, choice, [choice, mode](CaptureMode stored) {
            choice->setChecked(stored == mode);
        });
        modes->add(choice);
        cards->addWidget(choice);
    }
    cards->addStretch(1);
    column->addLayout(cards);
    column->addStretch(1);
}

} // namespace qv
