/*
 * Converts three messages of a take transfer to and from JSON: the list of files on offer, a
 * request for chunks of one take, and the receipt for a take. Each reader expects the keys its
 * writer sets, so both change together.
 */
#include "quillaro/link/TakeInventory.h"

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {

Json TakeInventory::toJson() const {
    Json object = Json::object();
    object["takes"] = linkjson::listJson(takes);
    return object;
}

TakeInventory TakeInventory::fromJson(const Json& json) {
    return {linkjson::readList<FileOffer>(json::member(json, "takes"))};
}

Json ChunkRequest::toJson() const {
    Json object = Json::object();
    object["take"] = take.text();
    // Sent with the indices because an index fixes a byte position only together with it: index 3
    // at 1000 bytes a chunk starts at byte 3000.
    object["chunkSize"] = chunkSize;
    object["indices"] = indices;
    return object;
}

ChunkRequest ChunkRequest::fromJson(const Json& json) {
    json::asObject(json);
    return {linkjson::requireUuid(json, "take"), json::requireInteger(json, "chunkSize"),
            linkjson::readList(json::member(json, "indices"), json::asInteger)};
}

Json TakeReceived::toJson() const {
    Json object = Json::object();
    object["take"] = take.text();
    return object;
}

TakeReceived TakeReceived::fromJson(const Json& json) { return {linkjson::requireUuid(json, "take")}; }

}  // namespace quillaro

std::size_t std::hash<quillaro::TakeInventory>::operator()(const quillaro::TakeInventory& v) const noexcept {
    return quillaro::hashOf(v.takes);
}
std::size_t std::hash<quillaro::ChunkRequest>::operator()(const quillaro::ChunkRequest& v) const noexcept {
    // The chunk size is hashed too, since equal indices under another size mean other bytes.
    return quillaro::hashOf(v.take, v.chunkSize, v.indices);
}
std::size_t std::hash<quillaro::TakeReceived>::operator()(const quillaro::TakeReceived& v) const noexcept {
    return quillaro::hashOf(v.take);
}
