// Two pairing sessions, the computer's and the phone's, with fixed keys and nonces, talk through
// queues that the input drives and tampers with. Each step is an operation byte and its operands:
//   0          the phone reads the computer's next message        1  the computer reads the phone's
//   2 a        the computer's user answers (a & 1)                3  the phone's user answers
//   4 s n ...  side s & 1 reads the n (0 to 255) bytes that follow as one envelope
//   5 s p x    the next message to side s & 1 has its byte p (of its envelope) xor-ed with x
// Nothing may escape a session; a failure is final; every message a session sends encodes and
// decodes back equal; a code is six digits, and the same on both sides while nothing was changed;
// and whenever both sides are paired they hold the same key (and, untouched, each other's identity).

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>

#include "quillaro/link/LinkCodec.h"
#include "quillaro/link/PairingSession.h"

using namespace quillaro;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

Bytes counting(std::uint8_t from) {
    Bytes bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(from + i);
    return bytes;
}

const PairingDevice computer{*Uuid::parse("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), "Studio computer"};
const PairingDevice phone{*Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0"), "Phone"};

struct Side {
    PairingSession session;
    std::deque<LinkMessage> inbox;
    std::optional<PairingFailure::Kind> failure;
};

std::optional<LinkMessage> decoded(const Bytes& envelope) {
    try {
        return LinkCodec::decode(envelope);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

void post(const std::vector<LinkMessage>& messages, Side& to) {
    for (const auto& message : messages) {
        check(decoded(LinkCodec::encode(message)) == message);
        to.inbox.push_back(message);
    }
}

bool isCode(const std::string& code) {
    if (code.size() != 6) return false;
    for (const char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const auto clock = std::make_shared<ManualClock>();
    Side sides[2] = {
        {PairingSession(PairingRole::initiator, computer, P256PrivateKey::fromScalar(counting(1)), counting(100), clock), {}, {}},
        {PairingSession(PairingRole::responder, phone, P256PrivateKey::fromScalar(counting(2)), counting(200), clock), {}, {}},
    };
    Side& mac = sides[0];
    Side& iphone = sides[1];
    post(mac.session.begin(), iphone);
    check(iphone.session.begin().empty());
    bool changed = false;

    while (at < size) {
        const std::uint8_t operation = next() % 6;
        if (operation <= 1) {
            Side& reader = sides[1 - operation];
            if (reader.inbox.empty()) continue;
            const LinkMessage message = reader.inbox.front();
            reader.inbox.pop_front();
            post(reader.session.receive(message), sides[operation]);
        } else if (operation <= 3) {
            Side& user = sides[operation - 2];
            post(user.session.decide((next() & 1) != 0), sides[3 - operation]);
        } else if (operation == 4) {
            Side& reader = sides[next() & 1];
            const std::size_t length = std::min<std::size_t>(next(), size - at);
            const auto message = decoded(Bytes(data + at, data + at + length));
            at += length;
            if (!message) continue;
            changed = true;
            post(reader.session.receive(*message), reader.session.role() == PairingRole::initiator ? iphone : mac);
        } else {
            Side& reader = sides[next() & 1];
            const std::size_t position = next();
            const std::uint8_t mask = next();
            if (reader.inbox.empty() || mask == 0) continue;
            Bytes envelope = LinkCodec::encode(reader.inbox.front());
            envelope[position % envelope.size()] ^= mask;
            reader.inbox.pop_front();
            if (auto message = decoded(envelope)) reader.inbox.push_front(std::move(*message));
            changed = true;
        }

        for (Side& side : sides) {
            const auto* failed = std::get_if<PairingSession::Failed>(&side.session.state());
            if (side.failure) check(failed && failed->failure.kind() == *side.failure);
            if (failed) side.failure = failed->failure.kind();
            if (const auto* confirming = std::get_if<PairingSession::Confirming>(&side.session.state()))
                check(isCode(confirming->code));
        }
        const auto* a = std::get_if<PairingSession::Confirming>(&mac.session.state());
        const auto* b = std::get_if<PairingSession::Confirming>(&iphone.session.state());
        if (a && b && !changed) check(a->code == b->code);
        const auto* onMac = std::get_if<PairingSession::Paired>(&mac.session.state());
        const auto* onPhone = std::get_if<PairingSession::Paired>(&iphone.session.state());
        if (onMac && onPhone) {
            check(onMac->peer.key == onPhone->peer.key);
            // The identities travel unsigned: only an untouched exchange is sure to carry them.
            if (!changed) check(onMac->peer.id == phone.id && onPhone->peer.id == computer.id);
        }
    }
    return 0;
}
