#include "SettingsTextField.h"

#include "QVSurface.h"
#include "SettingsText.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace qv {

SettingsTextField::SettingsTextField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* face = new QVSurface(QVSurface::card(7));
    auto* inside = new QHBoxLayout(face);
    inside->setContentsMargins(10, 7, 10, 7);
    m_edit = new QLineEdit;
    m_edit->setFrame(false);
    m_edit->setFont(SettingsText::inputFont());
    m_edit->setPlaceholderText(placeholder);
    // The face is the field's: the line edit itself draws no background.
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = m_edit->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(colours);
    inside->addWidget(m_edit);
    outer->addWidget(face);
    setFocusProxy(m_edit);
}

} // namespace qv
