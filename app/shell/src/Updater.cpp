/*
 * Fetches the signed update feed, on request or on a schedule, and reports the outcome. `schedule`
 * arms a timer on the timeline, `check` sends the request, `finish` judges the reply, stores the
 * time and arms the next timer. Timers are never cancelled: each remembers the value of
 * `schedule_` it was armed with and does nothing once that has moved on. `checking_` keeps it to
 * one request at a time.
 */
#include "quillaro/shell/Updater.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

#include "quillaro/engine/Timeline.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/platform/Logger.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/UpdateFeed.h"
#include "StoredFlag.h"

namespace quillaro {

Updater::Updater(UpdateSettings settings, Services services, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), services_(std::move(services)),
      network_(new QNetworkAccessManager(this)) {
    // The feed is signed, so a redirect may go anywhere but down from https.
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt takes this in milliseconds and the count is passed on as it is, so the timeout must be in
    // that unit too.
    network_->setTransferTimeout(int(services_.timeout.count()));
}

Updater::~Updater() {
    if (!reply_) return;
    // Aborting finishes the reply at once; nothing of this object may hear it.
    reply_->disconnect(this);
    reply_->abort();
}

void Updater::start() {
    if (started_) return;
    // Until this is set `schedule` returns early, so changing the automatic setting before the
    // start arms no timer.
    started_ = true;
    schedule();
}

bool Updater::automaticallyChecksForUpdates() const { return storedFlag(*services_.defaults, automaticKey, true); }

void Updater::setAutomaticallyChecksForUpdates(bool automatic) {
    try {
        services_.defaults->set(automaticKey, automatic);
    } catch (const std::exception& error) {
        Logger("updates").error("Could not store the automatic checks: ", error.what());
    }
    // Makes a timer that is already waiting stale. This is what stops the checks when they are
    // switched off, as `schedule` is not called then.
    ++schedule_;
    if (automatic) schedule();
}

std::optional<Date> Updater::lastUpdateCheckDate() const {
    try {
        const std::optional<Json> value = services_.defaults->value(lastCheckKey);
        if (value) return json::readReferenceDate(*value);
    } catch (const std::exception&) {
    }
    // Never checked and unreadable look the same to the caller: no date, and therefore a check
    // without delay.
    return std::nullopt;
}

void Updater::schedule() {
    const std::uint64_t wanted = ++schedule_;
    if (!started_ || !automaticallyChecksForUpdates()) return;
    using Duration = Timeline::Duration;
    Duration delay = Duration::zero();
    if (const std::optional<Date> last = lastUpdateCheckDate()) {
        const auto since = std::chrono::duration_cast<Duration>(services_.clock->wallNow() - *last);
        // A last check in the future (the clock was set back) waits one interval, not longer.
        delay = std::clamp(Duration(interval) - since, Duration::zero(), Duration(interval));
    }
    const QPointer<Updater> self(this);
    services_.timeline->after(delay, [self, wanted] {
        if (!self || self->schedule_ != wanted) return;
        // A check the user started is under way; its end arms the next one.
        if (self->checking_) return;
        self->check(false);
    });
}

void Updater::checkForUpdates() {
    if (!checking_) check(true);
}

void Updater::check(bool userInitiated) {
    // Set before the signal, so a slot that calls `checkForUpdates` in response cannot start a
    // second request.
    checking_ = true;
    emit canCheckForUpdatesChanged(false);
    QNetworkRequest request(settings_.feed);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Quillaro/%1").arg(QString::fromStdString(services_.currentVersion)));
    reply_ = network_->get(request);
    QNetworkReply* reply = reply_;
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] { finish(reply, userInitiated); });
}

// Works from its arguments alone. A failed verification becomes an outcome with a message for the
// user instead of an exception.
UpdateOutcome Updater::judge(const QByteArray& body, const QByteArray& publicKey, const std::string& current) {
    try {
        const UpdateFeed feed = UpdateFeed::verified(body, publicKey);
        if (UpdateVersion::compare(feed.version, current) > 0) return UpdateAvailable{feed.version, feed.page, current};
        // The same release, or an older one: nothing to offer.
        return UpToDate{current};
    } catch (const UpdateError& error) {
        return UpdateCheckFailed{error.userMessage()};
    }
}

void Updater::finish(QNetworkReply* reply, bool userInitiated) {
    // The reply is still emitting `finished`, so it may only be deleted once control is back in
    // the event loop.
    reply->deleteLater();
    // Without an HTTP answer the attribute is missing and converts to 0, which counts as no answer
    // below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    UpdateOutcome outcome = UpToDate{services_.currentVersion};
    // Tested before the network error, because Qt also sets an error for a status such as 404, and
    // the user should see the number.
    if (status >= 300) {
        outcome = UpdateCheckFailed{UpdateError(UpdateError::Kind::serverError, status).userMessage()};
    } else if (reply->error() != QNetworkReply::NoError || status == 0) {
        outcome = UpdateCheckFailed{UpdateError(UpdateError::Kind::noAnswer).userMessage()};
    } else {
        outcome = judge(reply->readAll(), settings_.publicKey, services_.currentVersion);
    }
    try {
        // Stored for failed checks too, so an unreachable server is tried again after the interval
        // and not at once.
        services_.defaults->set(lastCheckKey, json::referenceDate(services_.clock->wallNow()));
    } catch (const std::exception& error) {
        Logger("updates").error("Could not store the last check: ", error.what());
    }
    // Cleared before the signals, so their listeners find the updater ready for another check.
    checking_ = false;
    emit lastUpdateCheckDateChanged();
    emit canCheckForUpdatesChanged(true);
    emit checkFinished(outcome, userInitiated);
    // Comes after the date is stored, since the delay is worked out from it.
    schedule();
}

}  // namespace quillaro
