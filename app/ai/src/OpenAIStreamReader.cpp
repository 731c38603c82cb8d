#include "OpenAIStreamReader.h"

#include <QNetworkReply>

#include "quillaro/ai/AITexts.h"
#include "quillaro/ai/ScriptStream.h"
#include "quillaro/ai/StreamParser.h"

namespace quillaro {

OpenAIStreamReader::OpenAIStreamReader(QNetworkReply* reply, ScriptStream& stream)
    : QObject(&stream), reply_(reply), stream_(stream) {
    stream_.onAbort = [this] { close(); };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { statusAllowsBody(); });
    connect(reply, &QIODevice::readyRead, this, &OpenAIStreamReader::read);
    connect(reply, &QNetworkReply::finished, this, &OpenAIStreamReader::finished);
}

OpenAIStreamReader::~OpenAIStreamReader() {
    // The stream that owns this reader is going: nothing more may reach it.
    if (!reply_) return;
    disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
    reply_->deleteLater();
}

bool OpenAIStreamReader::statusAllowsBody() {
    if (stream_.ended() || !reply_) return false;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return true;
    const int code = status.toInt();
    if (code >= 200 && code <= 299) return true;
    // The body of a failed answer is never read: the user sees the status's sentence. The reply
    // ends by itself (aborting it while it reports its own error upsets Qt).
    stream_.fail(OpenAIError::http(code));
    return false;
}

void OpenAIStreamReader::read() {
    if (!statusAllowsBody()) return;
    const QByteArray bytes = reply_->readAll();
    try {
        lines_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                    [this](const std::string& text) { line(text); });
    } catch (const LineTooLongError&) {
        stream_.fail(OpenAIError::transport(std::string(aitexts::unreadableResponse)));
        close();
    }
}

void OpenAIStreamReader::line(const std::string& text) {
    if (stream_.ended()) return;
    const StreamEvent event = StreamParser::event(text);
    if (const auto* content = std::get_if<StreamEvent::Content>(&event.value)) {
        stream_.yield(content->text);
    } else if (std::holds_alternative<StreamEvent::Done>(event.value)) {
        // Nothing after the end marker is read. The reply is aborted once Qt has left its own
        // handling of these bytes.
        stream_.finish();
        QMetaObject::invokeMethod(this, &OpenAIStreamReader::close, Qt::QueuedConnection);
    }
}

void OpenAIStreamReader::finished() {
    if (stream_.ended() || !reply_) return;
    if (!statusAllowsBody()) return;
    if (reply_->error() == QNetworkReply::NoError) {
        read();
        lines_.finish([this](const std::string& text) { line(text); });
        // A body that ends without the end marker ends the answer all the same.
        stream_.finish();
    } else if ((reply_->error() == QNetworkReply::OperationCanceledError && !closing_) ||
               reply_->error() == QNetworkReply::TimeoutError) {
        // Qt cancels a request that received nothing for its idle time-out.
        stream_.fail(OpenAIError::transport(std::string(aitexts::timedOut)));
    } else {
        stream_.fail(OpenAIError::transport(reply_->errorString().toStdString()));
    }
}

void OpenAIStreamReader::close() {
    if (closing_ || !reply_) return;
    closing_ = true;
    reply_->abort();
}

}  // namespace quillaro
