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
        if (TerminationSignals::take() != 0) QCoreApplication::quit();
    });
}

QuitOnSignals::~QuitOnSignals() = default;

}  // namespace quillaro
