#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quillaro/engine/Ffmpeg.h"
#include "quillaro/platform/Error.h"

namespace quillaro {

// A failure while encoding or writing a movie; the text says what went wrong, for the user.
class MovieFileError : public Error {
public:
    using Error::Error;
};

// One movie file being written by encoders: their packets are held back for a while before they
// reach the file, so the end of the movie can still move to an earlier time. Used by one thread.
class MovieFileOutput {
public:
    // Creates (or truncates) the file for the container ("mov", "ipod").
    // Throws MovieFileError when it cannot be created.
    MovieFileOutput(const std::filesystem::path& file, const char* container, double holdBackSeconds);

    AVFormatContext* context() const { return output_.get(); }
    // A stream fed by the (opened) encoder; returns its index.
    int addStream(AVCodecContext* encoder);
    // Writes the file header; call once after the streams are added.
    void begin();

    // Encodes one frame (none flushes the encoder) and holds its packets.
    void encode(int stream, AVFrame* frame);
    // Writes the held packets that lie more than the hold-back before `seconds` (movie time).
    void release(double seconds);
    // Drops held packets that start at or after `end` (movie seconds), lets the last picture
    // packet last until `end`, writes everything else and the file's index.
    void end(std::optional<double> end);
    // Closes the file without finishing it.
    void close();

private:
    struct Held {
        ffmpeg::Packet packet;
        double seconds;  // presentation time in the movie
    };
    struct Stream {
        AVCodecContext* encoder;
        AVStream* stream;
        std::int64_t defaultDuration;  // one frame, in the encoder's time base
    };
    void write(Held& held);
    [[noreturn]] void fail(const char* what, int code) const;

    ffmpeg::Output output_;
    std::filesystem::path file_;
    double holdBack_;
    std::vector<Stream> streams_;
    std::deque<Held> held_;
    ffmpeg::Packet scratch_ = ffmpeg::makePacket();
};

}  // namespace quillaro
