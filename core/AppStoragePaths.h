#pragma once

#include <QString>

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

} // namespace AppStoragePaths

} // namespace qv
