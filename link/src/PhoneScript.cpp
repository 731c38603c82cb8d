/*
 * Carries scripts, the short script note of a take and the shelf of scripts to and from JSON, and
 * hashes them. Writer and reader of a type share its key names, so a key changed in one must
 * change in the other. Optional texts that are missing leave no key behind.
 */
#include "quillaro/link/PhoneScript.h"

#include "quillaro/link/LinkJson.h"
#include "quillaro/platform/Hash.h"

namespace quillaro {

Json PhoneScript::toJson() const {
    Json object = Json::object();
    object["id"] = id.text();
    object["title"] = title;
    object["text"] = text;
    object["updatedAt"] = json::referenceDate(updatedAt);
    if (macIdentity) object["macIdentity"] = *macIdentity;
    if (folder) object["folder"] = *folder;
    return object;
}

PhoneScript PhoneScript::fromJson(const Json& value) {
    json::asObject(value);
    // The fields are filled by position and must follow the order of declaration. Title and text
    // are both strings, so swapping them would still compile.
    return PhoneScript{linkjson::requireUuid(value, "id"),
                       json::requireString(value, "title"),
                       json::requireString(value, "text"),
                       linkjson::requireDate(value, "updatedAt"),
                       json::optionalString(value, "macIdentity"),
                       json::optionalString(value, "folder")};
}

Json TakeScript::toJson() const {
    Json object = Json::object();
    object["id"] = id.text();
    object["title"] = title;
    if (macIdentity) object["macIdentity"] = *macIdentity;
    return object;
}

TakeScript TakeScript::fromJson(const Json& value) {
    json::asObject(value);
    return {linkjson::requireUuid(value, "id"), json::requireString(value, "title"),
            json::optionalString(value, "macIdentity")};
}

Json ScriptShelf::toJson() const {
    Json object = Json::object();
    object["scripts"] = linkjson::listJson(scripts);
    return object;
}

ScriptShelf ScriptShelf::fromJson(const Json& value) {
    return {linkjson::readList<PhoneScript>(json::member(value, "scripts"))};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::PhoneScript>::operator()(const quillaro::PhoneScript& s) const noexcept {
    // The date goes in as its tick count. A field hashed here must also count in equality, or
    // equal scripts could land in different buckets.
    return quillaro::hashOf(s.id, s.title, s.text, s.updatedAt.time_since_epoch().count(), s.macIdentity, s.folder);
}

std::size_t std::hash<quillaro::TakeScript>::operator()(const quillaro::TakeScript& s) const noexcept {
    return quillaro::hashOf(s.id, s.title, s.macIdentity);
}

std::size_t std::hash<quillaro::ScriptShelf>::operator()(const quillaro::ScriptShelf& s) const noexcept {
    return quillaro::hashOf(s.scripts);
}
