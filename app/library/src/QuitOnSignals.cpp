#include "quillaro/librarybrowser/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include "quillaro/platform/TerminationSignals.h"

namespace quillaro {

QuitOnSignals::QuitOnSignals(QObject* parent)
    : QObject(parent),
      notifier_(new QSocketNotifier(TerminationSignals::install({SIGTERM, SIGINT}), QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        if (TerminationSignals::take() == 0) return;
        // What the window system delivered before the signal (the last keys typed) is handled first.
        QCoreApplication::processEvents();
        QCoreApplication::quit();
    });
}

QuitOnSignals::~QuitOnSignals() = default;

}  // namespace quillaro
