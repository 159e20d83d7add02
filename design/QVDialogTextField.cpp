#include "QVDialogTextField.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLengths.h"
#include "QVPainting.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {
namespace {

// The rounded box around the input.
class InputBox : public QWidget {
public:
    InputBox(QLineEdit* edit, QWidget* parent)
        : QWidget(parent)
        , m_edit(edit)
    {
        setFixedHeight(int(QVControlSize::dialogInputHeight));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(int(QVSpace::s3), 0, int(QVSpace::s3), 0);
        layout->addWidget(edit);
        edit->installEventFilter(this);
        followLook();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        followLook();
        QVPainting::paintWithDisabledLook(*this, [this](QPainter& painter) {
            const QRectF bounds(rect());
            QVPainting::fillRoundedRect(painter, bounds, QVRadius::md, QVColor::canvas.resolve(this));
            QVPainting::strokeRoundedRectInside(painter, bounds, QVRadius::md, QVBorder::regular,
                                                QVColor::borderStrong.resolve(this));
            // Where typing goes, however the field got the focus.
            if (m_edit->hasFocus())
                QVFocusMark::paintRing(painter, *this, bounds, QVRadius::md);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        return QWidget::eventFilter(watched, event);
    }

private:
    void followLook()
    {
        const QColor text = QVColor::text.resolve(this);
        const QColor muted = QVColor::textMuted.resolve(this);
        if (m_edit->palette().color(QPalette::Active, QPalette::Text) == text
            && m_edit->palette().color(QPalette::Disabled, QPalette::Text) == muted)
            return;
        QPalette colours = m_edit->palette();
        colours.setColor(QPalette::All, QPalette::Text, text);
        colours.setColor(QPalette::Disabled, QPalette::Text, muted);
        colours.setColor(QPalette::All, QPalette::Base, Qt::transparent);
        m_edit->setPalette(colours);
    }

    QLineEdit* m_edit;
};

} // namespace

QVDialogTextField::QVDialogTextField(const QString& title, bool usesMonospacedFont, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit)
{
    m_edit->setFrame(false);
    m_edit->setFont(usesMonospacedFont ? QVFont::monospaced(11) : QVFont::text(13, QFont::Normal));
    m_edit->setAccessibleName(title);
    connect(m_edit, &QLineEdit::textChanged, this, &QVDialogTextField::textChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(QVSpace::s2));
    layout->addWidget(new QVLabel(title, QVFont::text(12.5, QFont::Medium), QVColor::text));
    layout->addWidget(new InputBox(m_edit, this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString QVDialogTextField::text() const
{
    return m_edit->text();
}

void QVDialogTextField::setText(const QString& text)
{
    m_edit->setText(text);
}

} // namespace qv
