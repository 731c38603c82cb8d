#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillaro {

// Ends the application's event loop normally when SIGTERM (logout, a service manager) or SIGINT
// (Ctrl+C in a terminal) arrives, so that what runs at aboutToQuit (writing a waiting edit) runs
// then too. One per process, made once the application object exists.
class QuitOnSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignals(QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    QSocketNotifier* notifier_;
};

}  // namespace quillaro
