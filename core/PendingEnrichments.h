#pragma once

#include "SessionStore.h"

#include <QUuid>

#include <vector>

namespace qv {

// The work after a capture (redaction proposals, evidence, final plan) that finished guides are
// owed, noted by the empty file ".enrichment-pending" in each one's folder until its result has
// been saved, so that a run that ends first leaves it to the next start.
class PendingEnrichments {
public:
    explicit PendingEnrichments(SessionStore store);

    // Needs the session folder (else SessionStore::StoreError noSessionDirectory).
    void mark(const QUuid& sessionID) const;
    // Notes it in a session's folder that is not in the library yet (a copy being made). Throws
    // FileError.
    static void markFolder(const QString& sessionFolder);
    // Whether a session's folder (or a package's unpacked content) holds the note.
    static bool isFolderMarked(const QString& sessionFolder);
    // The note's file name, which a project package gives its entry too.
    static QString noteName();
    bool isMarked(const QUuid& sessionID) const;
    // Never fails: a note left behind merely has the work done again.
    void clear(const QUuid& sessionID) const;
    // The sessions so noted, in the order of the library folder's entries.
    std::vector<QUuid> sessionIDs() const;

private:
    QString notePath(const QUuid& sessionID) const;

    SessionStore m_store;
};

} // namespace qv
