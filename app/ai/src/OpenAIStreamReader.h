#pragma once

#include <QObject>
#include <QPointer>

#include "quillaro/ai/LineSplitter.h"

class QNetworkReply;

namespace quillaro {

class ScriptStream;

// Reads one streamed chat completion off its reply into the stream, line by line as the bytes
// arrive: a status outside 200 to 299 fails it before any line is read, "[DONE]" or the end of the
// body ends it, and a time-out or a network failure fail it after its pieces.
// Aborting the stream aborts the reply. A child of the stream.
class OpenAIStreamReader : public QObject {
    Q_OBJECT

public:
    OpenAIStreamReader(QNetworkReply* reply, ScriptStream& stream);
    ~OpenAIStreamReader() override;

private:
    void read();
    void finished();
    // Whether the answer's status allows reading its body; fails the stream when not.
    bool statusAllowsBody();
    void line(const std::string& text);
    void close();

    QPointer<QNetworkReply> reply_;
    ScriptStream& stream_;
    LineSplitter lines_;
    bool closing_ = false;  // our own abort, told apart from the time-out's
};

}  // namespace quillaro
