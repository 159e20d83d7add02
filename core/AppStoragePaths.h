#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// Where the program keeps its per-user files (the default library, diagnostics, the brand logo).
// It only locates the folder: whoever writes below it creates what it needs.
namespace AppStoragePaths {

// The data folder of the desktop (usually ~/.local/share) followed by "Quillora", after the one
// move of the former product's folder. Computed on every call.
QString applicationSupportRoot();

// The folder to use inside `applicationSupport`: "Quillora" when anything is there or when there
// is no "Vantrell"; else "Vantrell" is renamed to "Quillora". When that rename fails and still
// nothing is at "Quillora", the former folder is used as it is, so that nothing stored is lost.
// Both present: "Quillora" is used and "Vantrell" is left alone.
QString migratedApplicationSupportRoot(const QString& applicationSupport);

// A folder of the environment that the program's files go under (the home folder, the desktop's
// data, config, cache, state and runtime folders, the temporary folder), named by its variable.
struct UnnameableFolder {
    QString variable;
    QByteArray path;
};

// The first of those folders whose name Qt's text paths cannot hold (bytes that are not UTF-8):
// a path made from it would come back as other bytes and name a folder beside it, possibly one
// somebody else made.
std::optional<UnnameableFolder> unnameableFolder();

} // namespace AppStoragePaths

} // namespace qv
