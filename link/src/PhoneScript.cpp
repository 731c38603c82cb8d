#include "quillaro/link/PhoneScript.h"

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
    const auto idText = json::requireString(value, "id");
    const auto id = Uuid::parse(idText);
    if (!id) throw JsonError("The phone script's \"id\" is not a UUID.");
    return PhoneScript{*id,
                       json::requireString(value, "title"),
                       json::requireString(value, "text"),
                       json::dateFromReferenceSeconds(json::requireNumber(value, "updatedAt")),
                       json::optionalString(value, "macIdentity"),
                       json::optionalString(value, "folder")};
}

}  // namespace quillaro

std::size_t std::hash<quillaro::PhoneScript>::operator()(const quillaro::PhoneScript& s) const noexcept {
    std::size_t h = std::hash<quillaro::Uuid>()(s.id);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(s.title));
    mix(std::hash<std::string>()(s.text));
    mix(std::hash<long long>()(s.updatedAt.time_since_epoch().count()));
    mix(s.macIdentity ? std::hash<std::string>()(*s.macIdentity) : 1);
    mix(s.folder ? std::hash<std::string>()(*s.folder) : 2);
    return h;
}
