#pragma once

#include "MediaFactory.h"

#include <QString>
#include <QStringList>

namespace qv {

// Loads the media module (movies and text recognition) at its first use, once for the process and
// from any thread, and keeps it. It is looked for beside the running executable (the build tree)
// and then in <prefix>/lib/quillora/ below it (installed), by absolute path only.
class MediaModule {
public:
    static constexpr const char* fileName = "libquillora-media.so";

    // The module's factory; null when it cannot be loaded, and then loadError() says why.
    static const MediaFactory* factory();
    static QString loadError();
    // The factory if the module has been loaded already; null otherwise, without loading it.
    static const MediaFactory* factoryIfLoaded();

    struct Loading {
        const MediaFactory* factory = nullptr;
        QString error;
    };
    // Loads the first of `candidates` that exists; what factory() does once for the process.
    static Loading loadFirstOf(const QStringList& candidates);

    // Where the module of the executable at `executablePath` may lie, in the order looked at.
    static QStringList candidatePaths(const QString& executablePath);
};

} // namespace qv
