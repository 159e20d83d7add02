#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>

class QMenu;
class QWidget;

namespace qv {

// What can be done with a shared web page on this desktop: open it in the browser, show it in the
// file manager, copy its path, or write an e-mail about it. Each hands the file over as a URL or a
// path, never through a shell.
namespace ShareMenu {

// The menu, not yet shown; `title` is the guide's name, the e-mail's subject.
QMenu* make(QWidget* window, const QString& file, const QString& title);
// The menu shown at `anchor` of `window`.
QMenu* present(QWidget* window, QPoint anchor, const QString& file, const QString& title);
// The e-mail about a page: the guide's name as subject, the page attached and named in the text.
QUrl mailURL(const QString& file, const QString& title);

} // namespace ShareMenu

} // namespace qv
