#pragma once

#include <chrono>
#include <initializer_list>

namespace quillaro {

// Turns the signals that ask a program to end (SIGTERM at logout, SIGINT from a terminal) into
// bytes on a pipe, so that the main loop can end normally and write what it holds instead of
// dying inside a signal handler. Process-wide: the first install() sets it up, later ones answer
// the same descriptor.
struct TerminationSignals {
    TerminationSignals() = delete;

    // The reading end (non-blocking): one byte per signal received, the signal's number.
    static int install(std::initializer_list<int> numbers);
    // Reads the signals waiting; the last one's number, or 0 when none was waiting.
    static int take();
    // From now on the process ends (status 128 + the signal's number) once `grace` has passed
    // after the first end signal, unless the main loop ended it first: a main thread held up in
    // long work never keeps a logout waiting.
    static void endWithin(std::chrono::milliseconds grace);
};

}  // namespace quillaro
