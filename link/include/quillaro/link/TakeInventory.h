#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "quillaro/link/FileOffer.h"
#include "quillaro/platform/Json.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

// The computer asks which finished takes the phone holds. Written as {}; any body reads.
struct ListTakes {
    Json toJson() const { return Json::object(); }
    static ListTakes fromJson(const Json&) { return {}; }
    bool operator==(const ListTakes&) const = default;
};

// One offer for each finished take the phone still holds, in the phone's order. JSON {"takes"}.
struct TakeInventory {
    std::vector<FileOffer> takes;

    Json toJson() const;
    static TakeInventory fromJson(const Json& json);
    bool operator==(const TakeInventory&) const = default;
};

// Chunks of one take's file: chunk i starts at byte i × chunkSize. Sizes and indices are carried
// as sent, negative ones and repeats included. JSON {"take", "chunkSize", "indices"}.
struct ChunkRequest {
    Uuid take;
    std::int64_t chunkSize = 0;
    std::vector<std::int64_t> indices;

    Json toJson() const;
    static ChunkRequest fromJson(const Json& json);
    bool operator==(const ChunkRequest&) const = default;
};

// The take arrived whole and verified; the phone may treat it as delivered. JSON {"take"}.
struct TakeReceived {
    Uuid take;

    Json toJson() const;
    static TakeReceived fromJson(const Json& json);
    bool operator==(const TakeReceived&) const = default;
};

}  // namespace quillaro

template <>
struct std::hash<quillaro::ListTakes> {
    std::size_t operator()(const quillaro::ListTakes&) const noexcept { return 0; }
};
template <>
struct std::hash<quillaro::TakeInventory> {
    std::size_t operator()(const quillaro::TakeInventory& v) const noexcept;
};
template <>
struct std::hash<quillaro::ChunkRequest> {
    std::size_t operator()(const quillaro::ChunkRequest& v) const noexcept;
};
template <>
struct std::hash<quillaro::TakeReceived> {
    std::size_t operator()(const quillaro::TakeReceived& v) const noexcept;
};
