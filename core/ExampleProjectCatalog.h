#pragma once

#include "CaptureSession.h"
#include "Error.h"
#include "SessionStore.h"

#include <QByteArray>
#include <QUuid>

#include <functional>

namespace qv {

// A built-in guide so that a new user has something to open: a session of three steps (click,
// type, click) on a drawn 1440 x 900 screen, stored like any other under a fixed id.
namespace ExampleProjectCatalog {

// Fixed, so that every installation recognises its example by the id and by nothing else.
const QUuid& projectID();

// The library holds a folder of the example's id whose manifest cannot be read (for instance one
// written by a newer version). It is left as it is rather than rebuilt over the author's edits.
class UnreadableExampleError : public Error {
public:
    QString errorDescription() const override;
};

// Returns the stored example, or installs it when the library has no folder of its id: the session
// is created, `screenshot` is called with 0, 1 and 2 for the PNG data of each step, and the session
// is saved. Any failure removes the folder this call made before the error is thrown. Throws
// UnreadableExampleError when a folder of the id exists but does not read.
CaptureSession installIfMissing(const SessionStore& store, const std::function<QByteArray(int index)>& screenshot);

} // namespace ExampleProjectCatalog

} // namespace qv
