/*
 * Adds chapters to an existing movie file as a text track that the picture track refers to.
 * write() reads and checks the movie header, has chapters() turn the marks into gapless spans, and
 * appends a media box with the titles and a rebuilt header behind the file's end. Existing media
 * stays where it is, so the chunk offsets in the other tracks remain right. The order of
 * appending, syncing and retiring the old header must be kept, since it decides what a reader
 * finds after an interruption.
 */
#include "quillaro/engine/ChapterTrack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>

#include "MovieFileBoxes.h"
#include "quillaro/platform/FileError.h"

namespace quillaro {

using namespace movieBox;

namespace {

constexpr std::uint32_t tkhdInMovie = 0x2;  // shown in the movie, not enabled

// Closes the file on each way out of write(), exceptions included.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads errno itself, so nothing that could change errno may run between the failed call and this
// one.
[[noreturn]] void fileFailure(FileError::Operation op, const std::filesystem::path& file) {
    throw FileError(op, errno, file);
}

// Reads exactly size bytes or throws; pread may deliver fewer, hence the loop.
void readAt(int fd, std::uint8_t* into, std::size_t size, std::uint64_t offset, const std::filesystem::path& file) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, into, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fileFailure(FileError::Operation::read, file);
        // Zero is the end of the file: the box promised more than there is, which is a fault of
        // the format and not of reading.
        if (n == 0) throw ChapterTrackError(ChapterTrackError::Case::format);
        into += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
}

void writeAt(int fd, const std::uint8_t* from, std::size_t size, std::uint64_t offset,
             const std::filesystem::path& file) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, from, size, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, otherwise the loop might never end.
        if (n <= 0) fileFailure(FileError::Operation::save, file);
        from += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
}

// Where the file's movie header sits.
struct TopBox {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The file's movie header. Every top-level box must end where its size says: one that runs to
// the end of the file, or past it, would swallow what is appended.
TopBox findMovieHeader(int fd, std::uint64_t fileSize, const std::filesystem::path& file) {
    std::optional<TopBox> found;
    std::uint64_t at = 0;
    while (at < fileSize) {
        // Fewer than 8 bytes cannot hold a box's size and type.
        if (fileSize - at < 8) throw ChapterTrackError(ChapterTrackError::Case::format);
        std::uint8_t head[16];
        readAt(fd, head, 8, at, file);
        std::uint64_t size = readU32(head);
        const std::uint32_t type = readU32(head + 4);
        // Size 1 means that the real size follows the type as 64 bits.
        if (size == 1) {
            readAt(fd, head + 8, 8, at + 8, file);
            size = readU64(head + 8);
        }
        // Size 0, which stands for a box running to the end of the file, fails here too. The
        // minimum of 8 makes the loop advance, and comparing with the remainder avoids an overflow
        // in at + size.
        if (size < 8 || size > fileSize - at) throw ChapterTrackError(ChapterTrackError::Case::format);
        // The first header counts, but the walk goes on so that the boxes behind it are checked as
        // well.
        if (type == fourCC("moov") && !found) found = TopBox{at, size};
        at += size;
    }
    if (!found) throw ChapterTrackError(ChapterTrackError::Case::format);
    return *found;
}

// One byte of version, then 24 bits of flags: version 0 with flags 0x2 gives 00 00 00 02.
Bytes fullBoxHeader(std::uint8_t version, std::uint32_t flags) {
    return Writer().u8(version).u8(std::uint8_t(flags >> 16)).u16(std::uint16_t(flags)).take();
}

// The identity matrix: 0x00010000 is 1.0 in 16.16 fixed point, and the last entry, 0x40000000, is
// 1.0 in 2.30.
Bytes matrix() {
    return Writer().u32(0x00010000).u32(0).u32(0).u32(0).u32(0x00010000).u32(0).u32(0).u32(0).u32(0x40000000).take();
}

Bytes sampleEntry() {
    // One font with id 1, the id the style below refers to; 10 is the length of its name.
    const Bytes fontTable = box(fourCC("ftab"), Writer().u16(1).u16(1).u8(10).text("Sans-Serif").take());
    Writer w;
    w.zeros(6).u16(1);           // reserved, data reference 1
    w.u32(0);                    // display flags
    w.u8(0).u8(0);               // horizontal and vertical justification
    w.u8(0).u8(0).u8(0).u8(255); // background: opaque black
    w.u16(0).u16(0).u16(0).u16(0);  // default text box
    w.u16(0).u16(0).u16(1).u8(0).u8(12).u8(255).u8(255).u8(255).u8(255);  // style: font 1, 12 pt, white
    w.bytes(fontTable);
    return box(fourCC("tx3g"), w.take());
}

// The length has a single byte, so a name may be at most 255 bytes long.
Bytes pascal(std::string_view name) { return Writer().u8(std::uint8_t(name.size())).text(name).take(); }

// Serves both as media handler ("mhlr") and as data handler ("dhlr"); component and subtype must
// be four characters each, or the fields after them shift.
Bytes handler(std::string_view component, std::string_view subtype, std::string_view name) {
    Writer w;
    w.bytes(fullBoxHeader(0, 0)).text(component).text(subtype).zeros(12).bytes(pascal(name));
    return box(fourCC("hdlr"), w.take());
}

// movieDuration counts in the movie's time scale, mediaDuration and the chapters' durations in
// ChapterTrack::timescale. The samples lie back to back in one chunk at chunkOffset, so sizes must
// match chapters one to one and in order.
Bytes textTrack(std::uint32_t id, std::uint64_t movieDuration, const std::vector<ChapterTrack::Chapter>& chapters,
                std::int64_t mediaDuration, std::uint64_t chunkOffset, const std::vector<std::uint32_t>& sizes) {
    // Version 1 of a box has 64-bit times and is used only when the duration does not fit 32 bits.
    const bool longMovie = movieDuration > 0xFFFFFFFFu;
    Writer tkhd;
    tkhd.bytes(fullBoxHeader(longMovie ? 1 : 0, tkhdInMovie));
    if (longMovie) tkhd.u64(0).u64(0).u32(id).u32(0).u64(movieDuration);
    else tkhd.u32(0).u32(0).u32(id).u32(0).u32(std::uint32_t(movieDuration));
    tkhd.zeros(8).u16(0).u16(0).u16(0).u16(0).bytes(matrix()).u32(0).u32(0);

    Writer elst;
    elst.bytes(fullBoxHeader(longMovie ? 1 : 0, 0)).u32(1);
    // A single edit: the whole movie length, from media time 0, at normal speed (0x00010000 is
    // 1.0).
    if (longMovie) elst.u64(movieDuration).u64(0);
    else elst.u32(std::uint32_t(movieDuration)).u32(0);
    elst.u32(0x00010000);
    const Bytes edts = box(fourCC("edts"), box(fourCC("elst"), elst.take()));

    Writer mdhd;
    mdhd.bytes(fullBoxHeader(0, 0)).u32(0).u32(0).u32(ChapterTrack::timescale);
    // The cast loses nothing, as write() refuses longer media durations beforehand.
    mdhd.u32(std::uint32_t(mediaDuration)).u16(0x55C4).u16(0);  // undetermined language

    const Bytes gmin = box(fourCC("gmin"),
                           Writer().bytes(fullBoxHeader(0, 0)).u16(0x40).u16(0x8000).u16(0x8000).u16(0x8000)
                               .u16(0).u16(0).take());
    const Bytes gmhd = box(fourCC("gmhd"), std::vector<Bytes>{gmin, box(fourCC("text"), matrix())});
    // Flag 1 on the data reference says the samples are in this same file.
    const Bytes dref = box(fourCC("dref"), Writer().bytes(fullBoxHeader(0, 0)).u32(1)
                                               .bytes(box(fourCC("alis"), fullBoxHeader(0, 1))).take());

    Writer stsd;
    stsd.bytes(fullBoxHeader(0, 0)).u32(1).bytes(sampleEntry());
    Writer stts;
    stts.bytes(fullBoxHeader(0, 0)).u32(std::uint32_t(chapters.size()));
    // Each chapter is a run of one sample with its own duration.
    for (const auto& c : chapters) stts.u32(1).u32(std::uint32_t(c.duration));
    Writer stsc;
    // One rule for the one chunk: from chunk 1 on, all the samples, with sample description 1.
    stsc.bytes(fullBoxHeader(0, 0)).u32(1).u32(1).u32(std::uint32_t(chapters.size())).u32(1);
    Writer stsz;
    // A common size of 0 says that a table of single sizes follows.
    stsz.bytes(fullBoxHeader(0, 0)).u32(0).u32(std::uint32_t(sizes.size()));
    for (std::uint32_t s : sizes) stsz.u32(s);
    // An offset past 32 bits needs the 64-bit table, co64.
    const bool farChunk = chunkOffset > 0xFFFFFFFFu;
    Writer stco;
    stco.bytes(fullBoxHeader(0, 0)).u32(1);
    if (farChunk) stco.u64(chunkOffset);
    else stco.u32(std::uint32_t(chunkOffset));
    const Bytes stbl = box(fourCC("stbl"), std::vector<Bytes>{
        box(fourCC("stsd"), stsd.take()), box(fourCC("stts"), stts.take()), box(fourCC("stsc"), stsc.take()),
        box(fourCC("stsz"), stsz.take()), box(fourCC(farChunk ? "co64" : "stco"), stco.take())});

    const Bytes minf = box(fourCC("minf"), std::vector<Bytes>{gmhd, handler("dhlr", "alis", "Chapter data"),
                                                              box(fourCC("dinf"), dref), stbl});
    const Bytes mdia = box(fourCC("mdia"), std::vector<Bytes>{box(fourCC("mdhd"), mdhd.take()),
                                                              handler("mhlr", "text", "Chapters"), minf});
    return box(fourCC("trak"), std::vector<Bytes>{box(fourCC("tkhd"), tkhd.take()), edts, mdia});
}

// A track that cannot be parsed counts as not being a picture track, rather than failing the
// write.
bool isPictureTrack(const Child& trak) {
    auto inside = children(trak.payload(), trak.payloadSize());
    if (!inside) return false;
    const Child* mdia = find(*inside, fourCC("mdia"));
    if (!mdia) return false;
    auto media = children(mdia->payload(), mdia->payloadSize());
    if (!media) return false;
    const Child* hdlr = find(*media, fourCC("hdlr"));
    // The subtype follows 4 bytes of version and flags and 4 of component type, so 12 bytes must
    // be there to read it.
    return hdlr && hdlr->payloadSize() >= 12 && readU32(hdlr->payload() + 8) == fourCC("vide");
}

// The picture track with a chapter-list reference to `textTrack` in place of any earlier one.
Bytes listingChapters(const Child& trak, std::uint32_t textTrack) {
    auto inside = children(trak.payload(), trak.payloadSize());
    if (!inside) throw ChapterTrackError(ChapterTrackError::Case::format);
    const Bytes chap = box(fourCC("chap"), Writer().u32(textTrack).take());
    std::vector<Bytes> kept;
    bool referenced = false;
    for (const Child& c : *inside) {
        if (c.type != fourCC("tref")) {
            kept.push_back(c.whole);
            // A track without references gets its tref right behind the track header.
            if (c.type == fourCC("tkhd") && !find(*inside, fourCC("tref"))) {
                kept.push_back(box(fourCC("tref"), chap));
                referenced = true;
            }
            continue;
        }
        auto references = children(c.payload(), c.payloadSize());
        if (!references) throw ChapterTrackError(ChapterTrackError::Case::format);
        // References of other kinds are kept; only the chapter list is replaced.
        std::vector<Bytes> others;
        for (const Child& r : *references)
            if (r.type != fourCC("chap")) others.push_back(r.whole);
        others.push_back(chap);
        kept.push_back(box(fourCC("tref"), others));
        referenced = true;
    }
    // There was neither a tref to change nor a track header to put one behind.
    if (!referenced) throw ChapterTrackError(ChapterTrackError::Case::format);
    return box(fourCC("trak"), kept);
}

}  // namespace

ChapterTrackError::ChapterTrackError(Case which)
    : Error(which == Case::noPicture ? "The take has no picture to add chapters to."
                                     : "The take's movie could not be read to add chapters."),
      which_(which) {}

std::vector<ChapterTrack::Chapter> ChapterTrack::chapters(const std::vector<ChapterMark>& marks,
                                                          std::int64_t duration) {
    std::vector<ChapterMark> sorted;
    // A NaN would break the ordering the sort relies on, and an infinite time cannot be rounded to
    // a tick.
    for (const ChapterMark& m : marks)
        if (std::isfinite(m.seconds)) sorted.push_back(m);
    // Stable, so of marks at the same time the one given last stays last and wins below.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ChapterMark& a, const ChapterMark& b) { return a.seconds < b.seconds; });
    std::vector<Chapter> result;
    for (const ChapterMark& m : sorted) {
        const std::int64_t at = std::llround(m.seconds * double(timescale));
        // The marks are sorted, so the rest lie at or past the end as well and would have no time
        // to show.
        if (at >= duration) break;
        // The first chapter is pulled to 0, because the samples have to cover the track from its
        // start: marks at 5 s and 12 s in a movie of 20 s give 0 to 12 and 12 to 20.
        const std::int64_t start = result.empty() ? 0 : std::max<std::int64_t>(0, at);
        // A later mark at the same time replaces the one that was never shown.
        if (!result.empty() && result.back().start == start) result.pop_back();
        result.push_back({m.title, start, 0});
    }
    // Each chapter lasts until the next begins and the last until the end, so the durations add up
    // to duration.
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i].duration = (i + 1 < result.size() ? result[i + 1].start : duration) - result[i].start;
    return result;
}

// A text sample is a 16-bit big-endian length and then the title, cut to titleBytes: a length of
// 300 is written as 0x01 0x2C.
std::string ChapterTrack::sample(const std::string& title) {
    const std::size_t n = std::min(title.size(), titleBytes);
    std::string s;
    s.push_back(char(n >> 8));
    s.push_back(char(n & 0xFF));
    s.append(title, 0, n);
    return s;
}

void ChapterTrack::write(const std::vector<ChapterMark>& marks, const std::filesystem::path& file) {
    if (marks.empty()) return;
    Descriptor fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) fileFailure(FileError::Operation::read, file);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileFailure(FileError::Operation::read, file);
    const std::uint64_t fileSize = std::uint64_t(st.st_size);

    const TopBox header = findMovieHeader(fd.get(), fileSize, file);
    Bytes moov(header.size);
    readAt(fd.get(), moov.data(), moov.size(), header.offset, file);
    // The header is 16 bytes long when the size is stored as 64 bits.
    const std::size_t moovHeader = readU32(moov.data()) == 1 ? 16 : 8;
    auto parts = children(moov.data() + moovHeader, moov.size() - moovHeader);
    if (!parts) throw ChapterTrackError(ChapterTrackError::Case::format);

    const Child* mvhd = find(*parts, fourCC("mvhd"));
    // Version 0 has 100 bytes of payload. Version 1 has 112, since its two dates and its duration
    // take 4 bytes more each, which also shifts the offsets below.
    if (!mvhd || mvhd->payloadSize() < 100) throw ChapterTrackError(ChapterTrackError::Case::format);
    const bool v1 = mvhd->payload()[0] == 1;
    if (v1 && mvhd->payloadSize() < 112) throw ChapterTrackError(ChapterTrackError::Case::format);
    const std::uint32_t movieScale = readU32(mvhd->payload() + (v1 ? 20 : 12));
    const std::uint64_t movieDuration = v1 ? readU64(mvhd->payload() + 24) : readU32(mvhd->payload() + 16);
    const std::size_t nextTrackAt = v1 ? 108 : 96;
    const std::uint32_t textId = readU32(mvhd->payload() + nextTrackAt);
    // The time scale is divided by below, and the text track takes the next free track id, which
    // must leave room for adding 1.
    if (movieScale == 0 || textId == 0 || textId == 0xFFFFFFFFu)
        throw ChapterTrackError(ChapterTrackError::Case::format);

    // Points into parts, and the rebuild below recognises the boxes by address, so parts must not
    // change from here on.
    const Child* picture = nullptr;
    for (const Child& c : *parts)
        if (c.type == fourCC("trak") && isPictureTrack(c)) {
            picture = &c;
            break;
        }
    if (!picture) throw ChapterTrackError(ChapterTrackError::Case::noPicture);

    // From movie units to chapter units: at a movie scale of 600, 6000 units are 10 s, so 10 *
    // timescale.
    const auto mediaDuration =
        std::int64_t(std::llround(double(movieDuration) * double(timescale) / double(movieScale)));
    const std::vector<Chapter> list = chapters(marks, mediaDuration);
    // No mark lies before the movie's end, and the file is left as it was.
    if (list.empty()) return;
    // The track's media header holds the duration in 32 bits.
    if (mediaDuration > 0xFFFFFFFF) throw ChapterTrackError(ChapterTrackError::Case::format);

    // The samples, in a media box of their own after the file's end.
    Writer samples;
    std::vector<std::uint32_t> sizes;
    for (const Chapter& c : list) {
        const std::string s = sample(c.title);
        samples.text(s);
        sizes.push_back(std::uint32_t(s.size()));
    }
    const Bytes mdat = box(fourCC("mdat"), samples.take());
    // The first sample lies right behind the box header: a file of 1000 bytes and a header of 8
    // give 1008.
    const std::uint64_t dataStart = fileSize + (readU32(mdat.data()) == 1 ? 16 : 8);

    // At least the picture track is there, so this finds a real track.
    std::size_t lastTrack = 0;
    for (std::size_t i = 0; i < parts->size(); ++i)
        if ((*parts)[i].type == fourCC("trak")) lastTrack = i;
    std::vector<Bytes> rebuilt;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const Child& c = (*parts)[i];
        if (&c == mvhd) {
            Bytes m = c.whole;
            // The text track has taken textId, so the next free id moves up by one.
            writeU32(m.data() + c.header + nextTrackAt, textId + 1);
            rebuilt.push_back(std::move(m));
        } else if (&c == picture) {
            rebuilt.push_back(listingChapters(c, textId));
        } else {
            rebuilt.push_back(c.whole);
        }
        // The new track follows the last existing one; the other boxes keep their order.
        if (i == lastTrack) rebuilt.push_back(textTrack(textId, movieDuration, list, mediaDuration, dataStart, sizes));
    }
    Bytes appended = mdat;
    const Bytes newMoov = box(fourCC("moov"), rebuilt);
    appended.insert(appended.end(), newMoov.begin(), newMoov.end());

    // New header first, on disk, then the old one becomes free space: at every moment the file
    // holds one complete movie header that readers find first.
    try {
        writeAt(fd.get(), appended.data(), appended.size(), fileSize, file);
        if (::fsync(fd.get()) != 0) fileFailure(FileError::Operation::save, file);
    } catch (...) {
        // The old header is still untouched here, so cutting off the appended part restores the
        // file. The error that led here is the one passed on, even if this fails.
        if (::ftruncate(fd.get(), off_t(fileSize)) == 0) ::fsync(fd.get());
        throw;
    }
    std::uint8_t freeType[4];
    writeU32(freeType, fourCC("free"));
    // Only the four type bytes behind the size change. The box keeps its length, so a walk over
    // the top-level boxes still steps across it and reaches the new header.
    writeAt(fd.get(), freeType, 4, header.offset + 4, file);
    if (::fsync(fd.get()) != 0) fileFailure(FileError::Operation::save, file);
}

}  // namespace quillaro
