#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

#include "quillaro/shell/AnalyticsClient.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace quillaro {

// The analytics client over Qt Network: one POST of JSON per event to the ingestion address's
// "/capture/" with the project key, the event, its properties joined to the client's own (the
// system and the program) and scrubbed, and the time. With debug on, each scrubbed body is
// printed to standard error without the key.
class HttpAnalyticsClient final : public QObject, public AnalyticsClient {
    Q_OBJECT

public:
    explicit HttpAnalyticsClient(QObject* parent = nullptr);
    ~HttpAnalyticsClient() override;

    void setUp(AnalyticsConfiguration configuration) override;
    void capture(const std::string& event, const Json& properties) override;
    void reset() override;
    void close() override;

    // The properties that the client adds to every event, before scrubbing.
    static Json ownProperties();
    // What is sent for one event, the key left out (it is added when sending).
    static Json body(const std::string& event, const Json& properties, const std::string& distinctId,
                     const std::function<Json(const Json&)>& sanitizer);

private:
    QNetworkAccessManager* network_;
    std::optional<AnalyticsConfiguration> configuration_;
    std::string distinctId_;
    std::vector<QPointer<QNetworkReply>> inFlight_;
};

}  // namespace quillaro
