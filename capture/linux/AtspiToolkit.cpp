#include "AtspiToolkit.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace qv {

bool AtspiToolkit::isTypeName(QStringView name) const
{
    static const QRegularExpression gtkType(QStringLiteral("^Gtk[A-Z][A-Za-z0-9]*$"));
    if (gtkType.match(name).hasMatch())
        return true;
    if (!namesUnnamedByType)
        return false;
    // Words people read have spaces, or at most one capital in a row of small letters ("GitHub"
    // does not end in a kind of widget).
    static const QRegularExpression typeName(QStringLiteral(
        "^(?:(?:Adw|Gdk|Gsk|Hdy|Vte|WebKit)[A-Z][A-Za-z0-9]*"
        "|[A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)*(?:View|Widget|Box|Bin|Bar|Button|Label|Entry|Area|Window|Dialog|Page|Stack"
        "|Grid|Image|Icon|List|Row|Popover|Menu|Gizmo|Overlay|Revealer|Paned|Pane|Frame|Switch|Switcher|Scale"
        "|Scrollbar|Viewport|Picture|Spinner|Separator|Expander|Header|Toolbar|Sidebar|Tab|Clamp|Leaflet|Flap"
        "|Carousel|Squeezer|Child|Gutter|Content|Container|Layout|Canvas|Chooser|Item|Cell|Column|Panel|Display"
        "|Field|Indicator|Tile|Sheet|Section|Group|Slider)s?)$"));
    return typeName.match(name).hasMatch();
}

QString AtspiToolkit::withoutMnemonics(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && ++i == text.size())
            break;
        shown.append(text[i]);
    }
    return shown;
}

AtspiToolkit AtspiToolkit::of(QStringView name, QStringView version)
{
    AtspiToolkit toolkit;
    if (name.compare(u"GTK", Qt::CaseInsensitive) == 0) {
        bool isNumber = false;
        const int major = version.split(u'.').front().toInt(&isNumber);
        const bool isGtk4OrLater = isNumber && major >= 4;
        toolkit.reportsWindowRelativeExtents = isGtk4OrLater;
        toolkit.marksShowing = !isGtk4OrLater;
        toolkit.namesUnnamedByType = isGtk4OrLater;
        toolkit.namesWithMnemonics = isGtk4OrLater;
        toolkit.isGtk = true;
    }
    return toolkit;
}

} // namespace qv
