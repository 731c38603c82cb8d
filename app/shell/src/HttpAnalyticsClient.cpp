/*
 * Sends each captured event as its own JSON POST, without a queue or a retry. setUp() has to come
 * first: with no configuration capture() does nothing, and close() returns to that state. The
 * distinct id is random and made once per client object, so events from one client share it.
 * Replies still under way are tracked in inFlight_, so that reset() can abort them.
 */
#include "quillaro/shell/HttpAnalyticsClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimeZone>

#include <cstdio>

#include "quillaro/platform/Uuid.h"

namespace quillaro {

HttpAnalyticsClient::HttpAnalyticsClient(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)), distinctId_(Uuid::random().text()) {
    // Redirects could carry events to another address than the one checked.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// Aborting here, while the members still exist, matters because abort() emits finished and its
// handler uses inFlight_.
HttpAnalyticsClient::~HttpAnalyticsClient() { reset(); }

void HttpAnalyticsClient::setUp(AnalyticsConfiguration configuration) { configuration_ = std::move(configuration); }

Json HttpAnalyticsClient::ownProperties() {
    Json properties = Json::object();
    properties["$os"] = QSysInfo::productType().toStdString();
    properties["$os_version"] = QSysInfo::productVersion().toStdString();
    properties["$app_version"] = QCoreApplication::applicationVersion().toStdString();
    properties["$lib"] = "quillaro";
    properties["$lib_version"] = QCoreApplication::applicationVersion().toStdString();
    properties["$device_name"] = QSysInfo::machineHostName().toStdString();
    properties["$timezone"] = QDateTime::currentDateTime().timeZone().id().toStdString();
    properties["$locale"] = QLocale::system().name().toStdString();
    return properties;
}

// Lays the event's properties over the client's own, so on a shared key such as "$lib" the event's
// value wins. The sanitizer gets the merged set, but not the event name, id or timestamp, which
// are added outside it.
Json HttpAnalyticsClient::body(const std::string& event, const Json& properties, const std::string& distinctId,
                               const std::function<Json(const Json&)>& sanitizer) {
    Json all = ownProperties();
    if (properties.is_object()) {
        for (const auto& [key, value] : properties.items()) all[key] = value;
    }
    Json sent = Json::object();
    sent["event"] = event;
    sent["distinct_id"] = distinctId;
    sent["properties"] = sanitizer ? sanitizer(all) : all;
    sent["timestamp"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    return sent;
}

void HttpAnalyticsClient::capture(const std::string& event, const Json& properties) {
    if (!configuration_) return;
    Json sent = body(event, properties, distinctId_, configuration_->sanitizer);
    // Printed before the key is added, so the key does not appear in the debug output.
    if (configuration_->debug) std::fprintf(stderr, "quillaro analytics: %s\n", json::dump(sent).c_str());
    Json withKey = Json::object();
    withKey["api_key"] = configuration_->settings.key;
    for (const auto& [key, value] : sent.items()) withKey[key] = value;

    QUrl address = configuration_->settings.host;
    // Replaces any path that the configured host carries.
    address.setPath(QStringLiteral("/capture/"));
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network_->post(request, QByteArray::fromStdString(json::dump(withKey)));
    inFlight_.emplace_back(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Also sweeps out entries whose reply has already been deleted. The reply itself is
        // deleted later, as it is still emitting the signal being handled.
        std::erase_if(inFlight_, [reply](const QPointer<QNetworkReply>& r) { return r.isNull() || r == reply; });
        reply->deleteLater();
    });
}

void HttpAnalyticsClient::reset() {
    // The list is moved out first because abort() emits finished at once, and the handler would
    // erase from the list this loop is walking.
    auto pending = std::move(inFlight_);
    inFlight_.clear();
    for (const auto& reply : pending) {
        if (reply) reply->abort();
    }
}

// Only stops new events; requests already sent run on until they finish or reset() aborts them.
void HttpAnalyticsClient::close() { configuration_.reset(); }

}  // namespace quillaro
