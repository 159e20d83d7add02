#pragma once

class QCoreApplication;

// How the program's process is set up, in one place for the program and for every benchmark, so
// that a benchmark measures the process users get: the heap's settings and when its memory goes
// back, the media backend, and which event loop the window thread runs. (Thread pools and their
// priorities belong to the code that uses them and come with it.)
namespace qv::ProcessSetup {

// First thing in main, before the application object and any thread.
void beforeApplication();

// Once the application object exists, for its life.
void withApplication(QCoreApplication& application);

} // namespace qv::ProcessSetup
