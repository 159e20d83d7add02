#include "WindowPreviewPane.h"

#include "QVColor.h"
#include "QVPictureWell.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSpinner.h"
#include "QVPainting.h"
#include "WindowChoiceRow.h"
#include "WindowPreviewModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// The well with the picture scaled to fit, or the busy mark and message laid over it.
class PreviewBox final : public QWidget {
public:
    PreviewBox(const WindowPreviewModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        setFixedSize(WindowPreviewPane::boxSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        // Without a picture the busy mark and the message stand on the well.
        QVPictureWell::paint(painter, this, bounds, m_model.image().value_or(QImage()), QVPictureWell::Scaling::fit, 7, 0);
        QVPainting::strokeRoundedRectInside(painter, bounds, 7, 0.5, QVColor::border.resolve(this));
    }

private:
    const WindowPreviewModel& m_model;
};

} // namespace

WindowPreviewPane::WindowPreviewPane(WindowPreviewModel& model, const WindowSystem& windows, QWidget* parent)
    : QWidget(parent), m_model(model), m_windows(windows)
{
    setObjectName(QStringLiteral("windowPreviewPane"));
    setFixedWidth(boxSize.width());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(new QVLabel(QVLocalized(QStringLiteral("captureSheet.window.preview")),
                                  QVFont::text(12.5, QFont::Medium), QVColor::text),
                      0, Qt::AlignBottom);
    header->addStretch();
    const QFont digits = QVFont::meta(); // the interface fonts' digits are of equal width
    m_size = new QVLabel(QString(), digits, QVColor::textMuted);
    m_size->setObjectName(QStringLiteral("previewSize"));
    header->addWidget(m_size, 0, Qt::AlignBottom);
    column->addLayout(header);

    m_box = new PreviewBox(model, this);
    auto* overlay = new QVBoxLayout(m_box);
    overlay->setContentsMargins(16, 16, 16, 16);
    overlay->setSpacing(8);
    overlay->addStretch();
    m_busy = new QVSpinner(12, QSize(), QVLocalized(QStringLiteral("captureSheet.window.preview.loading")));
    overlay->addWidget(m_busy, 0, Qt::AlignHCenter);
    m_message = new QVLabel(QString(), QVFont::meta(), QVColor::textMuted);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    overlay->addWidget(m_message);
    overlay->addStretch();
    column->addWidget(m_box);

    auto* hint = new QVLabel(QVLocalized(QStringLiteral("captureSheet.window.preview.hint")), QVFont::meta(),
                             QVColor::textMuted);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch();

    connect(&m_model, &WindowPreviewModel::changed, this, &WindowPreviewPane::modelChanged);
    modelChanged();
}

void WindowPreviewPane::setWindow(const std::optional<CaptureWindowSelection>& window)
{
    m_window = window;
    updateSize();
}

void WindowPreviewPane::modelChanged()
{
    const bool hasPicture = m_model.image().has_value();
    m_busy->setVisible(!hasPicture);
    m_message->setVisible(!hasPicture);
    m_message->setText(m_model.message().value_or(QVLocalized(QStringLiteral("captureSheet.window.preview.loading"))));
    // The header follows the window's present size with every new picture.
    updateSize();
    m_box->update();
}

void WindowPreviewPane::updateSize()
{
    m_size->setText(m_window ? WindowChoiceRow::sizeText(m_window->currentFrame(m_windows)) : QString());
}

QString WindowPreviewPane::shownMessage() const
{
    return m_message->isVisibleTo(this) ? m_message->text() : QString();
}

QString WindowPreviewPane::shownSize() const
{
    return m_size->text();
}

} // namespace qv
