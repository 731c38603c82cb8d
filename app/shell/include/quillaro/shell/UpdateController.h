#pragma once

#include <QObject>

#include <memory>

#include "quillaro/shell/Updater.h"

namespace quillaro {

// The application's handle on the update client, made second at launch with the client started:
// whether a check may begin now ("Check Now", "Check for Updates…"), following the client's own
// change signal; false while a check runs, true after it, failed checks included.
class UpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
public:
    explicit UpdateController(std::unique_ptr<Updater> updater, QObject* parent = nullptr);
    ~UpdateController() override;

    bool canCheck() const { return canCheck_; }
    Updater& updater() const { return *updater_; }
    void checkForUpdates();

signals:
    void canCheckChanged(bool canCheck);

private:
    void syncCanCheck();

    std::unique_ptr<Updater> updater_;
    bool canCheck_ = true;
};

}  // namespace quillaro
