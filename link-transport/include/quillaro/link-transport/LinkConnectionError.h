#pragma once

#include <string>

#include "quillaro/platform/Error.h"

namespace quillaro {

// A link connection's own failures. Callers turn them into their own states; no user sees them.
class LinkConnectionError : public Error {
public:
    enum class Kind {
        closed,    // cancelled before it was ready, or the messages ended before a hello
        timedOut,  // neither ready nor failed within the start timeout, or no hello in time
    };

    static LinkConnectionError closed() { return LinkConnectionError(Kind::closed); }
    static LinkConnectionError timedOut() { return LinkConnectionError(Kind::timedOut); }

    Kind kind() const { return kind_; }
    bool operator==(const LinkConnectionError& other) const { return kind_ == other.kind_; }

private:
    explicit LinkConnectionError(Kind kind)
        : Error(kind == Kind::closed ? "The link connection closed." : "The link connection timed out."),
          kind_(kind) {}
    Kind kind_;
};

// A failure the network reported: a refused or reset connection, a failed TLS handshake, a
// service that does not resolve, an address a listener cannot bind. `code` is Qt's
// QAbstractSocket::SocketError, or -1 for a failure before any socket.
class LinkTransportError : public Error {
public:
    LinkTransportError(int code, const std::string& description) : Error(description), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace quillaro
