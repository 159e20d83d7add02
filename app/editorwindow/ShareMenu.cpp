#include "ShareMenu.h"

#include "QVLocalized.h"
#include "QVSymbol.h"
#include "common/FileViewer.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>
#include <QUrlQuery>

namespace qv::ShareMenu {

QUrl mailURL(const QString& file, const QString& title)
{
    QUrl url(QStringLiteral("mailto:"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), title);
    query.addQueryItem(QStringLiteral("body"), QUrl::fromLocalFile(file).toString());
    query.addQueryItem(QStringLiteral("attach"), file);
    url.setQuery(query);
    return url;
}

QMenu* make(QWidget* window, const QString& file, const QString& title)
{
    auto* menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("shareMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QVSymbol::icon(QStringLiteral("safari")), QVLocalized("webShare.openInBrowser"),
                    [file] { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
    menu->addAction(QVSymbol::icon(QStringLiteral("folder")), QVLocalized("webShare.showInFolder"),
                    [file] { FileViewer::reveal(file); });
    menu->addAction(QVLocalized("webShare.copyPath"), [file] { QGuiApplication::clipboard()->setText(file); });
    menu->addAction(QVLocalized("webShare.email"), [file, title] { QDesktopServices::openUrl(mailURL(file, title)); });
    return menu;
}

QMenu* present(QWidget* window, QPoint anchor, const QString& file, const QString& title)
{
    QMenu* menu = make(window, file, title);
    menu->popup(window->mapToGlobal(anchor));
    return menu;
}

} // namespace qv::ShareMenu
