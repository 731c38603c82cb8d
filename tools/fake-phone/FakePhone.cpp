/*
 * Carries out the phone's side of the link against a simulated camera. receive turns a message
 * into a PhoneCommand, and carryOut applies it to camera_ and index_ and returns the answers. A
 * stop request, a recording made on the phone and a closing camera all end in finishTake, which
 * writes the file, indexes it and offers it. The index is saved after a take is finished or marked
 * sent, and the constructor loads it again, so takes outlive a run.
 */
#include "FakePhone.h"

#include <fstream>

#include "quillaro/link/CaptureModes.h"
#include "quillaro/link/StreamingSHA256.h"
#include "quillaro/platform/Files.h"

namespace quillaro::fakephone {
namespace {

constexpr std::size_t hashBlock = 64 * 1024;
constexpr double phoneTakeSeconds = 2.0;

// The same bytes for the same take on every run, so a test can rebuild them.
void writeTakeFile(const std::filesystem::path& path, const Uuid& take, std::int64_t size) {
    // With the default size of 3,145,851 bytes the loop writes 48 full blocks and a last one of
    // 123 bytes. A size of zero leaves an empty file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(hashBlock);
    for (std::int64_t offset = 0; offset < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, block.size()));
        for (std::size_t i = 0; i < n; ++i) {
            const auto at = static_cast<std::uint64_t>(offset) + i;
            // The value depends on the byte's position in the whole file, not in the block.
            // Without the shifted term the pattern would repeat every 256 bytes: offsets 0 and 256
            // both use the first id byte, but the second also flips its lowest bit.
            block[i] = static_cast<char>(take.bytes[at % 16] ^ static_cast<std::uint8_t>(at * 131 + (at >> 8)));
        }
        out.write(block.data(), static_cast<std::streamsize>(n));
        offset += static_cast<std::int64_t>(n);
    }
    // Stream errors stick, so this one check also catches a failed open or an earlier failed
    // write.
    if (!out.flush()) throw std::runtime_error("Could not write the take file " + path.string() + ".");
}

CaptureFormat format(CameraResolution size, double top, std::set<ColourMode> colours, bool proRes) {
    return {size, {{1, top}}, std::move(colours), proRes};
}

}  // namespace

FakePhone::FakePhone(Options options, std::function<double()> clock, std::function<Date()> wallClock)
    : options_(std::move(options)), clock_(std::move(clock)), wallClock_(std::move(wallClock)),
      camera_{true, defaultSettings(), std::nullopt, std::nullopt} {
    // With no saved index the phone starts with an empty one.
    if (const auto text = files::read(options_.folder / "index.json")) index_ = PhoneTakeIndex::fromJson(json::parse(*text));
}

CameraCapabilities FakePhone::capabilities() {
    using C = ColourMode;
    const auto wide = CaptureModes::from({format({3840, 2160}, 30, {C::sdr, C::hdr, C::log}, true),
                                          format({1920, 1080}, 60, {C::sdr, C::hdr}, false),
                                          format({1280, 720}, 120, {C::sdr}, false),
                                          format({4032, 3024}, 30, {C::sdr}, false)});
    const auto front = CaptureModes::from({format({1920, 1080}, 30, {C::sdr}, false)});
    return {{{CameraLens::wide, wide}, {CameraLens::front, front}},
            {Stabilisation::off, Stabilisation::standard, Stabilisation::cinematic},
            {-2.0, 2.0},
            {2500, 9000}};
}

CameraSettings FakePhone::defaultSettings() {
    // These lie within what capabilities() offers, since the wide lens has 1920x1080 in SDR up to
    // 60. Keep the two in step: the camera starts with these settings, and finishTake falls back
    // on them.
    return {CameraLens::wide,         {1920, 1080}, 30, VideoFormat::hevc, ColourMode::sdr, Stabilisation::standard,
            ExposureSetting::automatic(), FocusSetting::automatic, WhiteBalanceSetting::automatic(), true};
}

std::filesystem::path FakePhone::fileOf(const Uuid& take) const { return options_.folder / (take.text() + ".mov"); }

std::optional<std::filesystem::path> FakePhone::existingFileOf(const Uuid& take) const {
    auto file = fileOf(take);
    std::error_code ignored;
    // The error code overload turns a failed lookup into "not there" instead of an exception.
    if (!std::filesystem::is_regular_file(file, ignored)) return std::nullopt;
    return file;
}

std::vector<LinkMessage> FakePhone::reports() const {
    std::vector<LinkMessage> out{LinkMessage::capabilities(capabilities())};
    if (camera_.settings) out.push_back(LinkMessage::settingsApplied(*camera_.settings));
    out.push_back(LinkMessage::status({0.8, false, DeviceStatus::Thermal::nominal, 64'000'000'000, camera_.recording.has_value()}));
    return out;
}

std::vector<LinkMessage> FakePhone::receive(const LinkMessage& message) {
    const double now = clock_();
    // The ping is fed in before macNow is asked, so the estimate used for this message already
    // includes it. Both use the one reading of the clock.
    if (const auto* ping = message.getIf<LinkKind::ping>()) macClock_.heard(ping->sentAt, now);
    return carryOut(PhoneCommands::decide(message, camera_, now, macClock_.macNow(now)));
}

std::vector<LinkMessage> FakePhone::carryOut(const PhoneCommand& command) {
    if (const auto* reply = command.getIf<PhoneCommand::Reply>()) return {reply->message};
    if (const auto* apply = command.getIf<PhoneCommand::Apply>()) {
        camera_.settings = apply->settings;
        return {LinkMessage::settingsApplied(apply->settings)};
    }
    if (const auto* start = command.getIf<PhoneCommand::StartTake>()) {
        camera_.recording = start->take;
        // The stored start time is also the one reported, and finishTake later measures the
        // duration from it.
        camera_.startTime = clock_();
        return {LinkMessage::takeStarted({start->take, *camera_.startTime})};
    }
    if (command.getIf<PhoneCommand::StopTake>()) return finishTake(false);
    if (const auto* sent = command.getIf<PhoneCommand::MarkSent>()) {
        // The index decides whether the file goes, guided by keepsSentCopies. A file that cannot
        // be removed is ignored, and the index is saved either way.
        const auto after = index_.markSent(sent->take, options_.keepsSentCopies);
        if (const auto* deleted = std::get_if<PhoneTakeIndex::Delete>(&after)) {
            std::error_code ignored;
            std::filesystem::remove(options_.folder / deleted->fileName, ignored);
        }
        save();
        return {};
    }
    if (command.getIf<PhoneCommand::SendInventory>()) return {LinkMessage::takeInventory({index_.offers()})};
    if (const auto* chunks = command.getIf<PhoneCommand::SendChunks>()) {
        if (serveChunks_) serveChunks_(chunks->request);
        return {};
    }
    return {};
}

std::vector<LinkMessage> FakePhone::finishTake(bool startedOnPhone) {
    // A take must be running, as the id is read unchecked. It is copied out because the camera is
    // reset before the file is written.
    const Uuid take = *camera_.recording;
    const double duration = clock_() - camera_.startTime.value_or(clock_());
    camera_.recording.reset();
    camera_.startTime.reset();
    const auto file = fileOf(take);
    if (options_.movie) {
        std::filesystem::copy_file(*options_.movie, file, std::filesystem::copy_options::overwrite_existing);
    } else {
        writeTakeFile(file, take, options_.takeSize);
    }
    // The take has to be added before ready() can turn it into an offer, and the file must be
    // complete before it is hashed and measured.
    index_.add(take, file.filename().string(), camera_.settings.value_or(defaultSettings()), duration, wallClock_(), {},
               std::nullopt, startedOnPhone);
    // Only the digest is altered, never the file, and the exchange clears the flag so that just
    // one take is affected.
    std::string digest = StreamingSHA256::hex(file, hashBlock);
    // Another file's digest: the first digit changed.
    if (std::exchange(wrongDigest_, false)) digest[0] = digest[0] == '0' ? '1' : '0';
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file));
    auto offer = index_.ready(take, size, std::move(digest));
    save();
    // Callers rely on this order: recordOnPhone drops the first message, and the server looks for
    // the offer at the end.
    return {LinkMessage::takeStopped({take, duration}), LinkMessage::fileOffer(std::move(*offer))};
}

std::vector<LinkMessage> FakePhone::recordOnPhone() {
    if (!camera_.isOpen || camera_.recording) return {};
    camera_.recording = Uuid::random();
    // Backdating the start gives the take its length without waiting: at clock 50.0 it starts at
    // 48.0 and lasts about 2 seconds.
    camera_.startTime = clock_() - phoneTakeSeconds;
    auto out = finishTake(true);
    out.erase(out.begin());  // the computer never asked for this take, so no takeStopped
    return out;
}

std::vector<LinkMessage> FakePhone::closeCamera() {
    std::vector<LinkMessage> out;
    // The take is finished first, so its stop and offer go out ahead of the error. Nothing in this
    // class opens the camera again.
    if (camera_.recording) out = finishTake(false);
    camera_.isOpen = false;
    out.push_back(LinkMessage::error(LinkError::cameraClosed()));
    return out;
}

void FakePhone::save() const {
    files::writeAtomically(options_.folder / "index.json", json::dump(index_.toJson()));
}

}  // namespace quillaro::fakephone
