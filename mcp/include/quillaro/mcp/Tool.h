#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quillaro/mcp/JSON.h"

namespace quillaro {

// One tool the server offers: its run holds copies of what it works on.
struct Tool {
    using Run = std::function<std::string(const JSON::Object& arguments)>;

    std::string name;
    std::string description;
    JSON schema;
    Run run;

    // An input schema of string properties, in the order given. A repeated property name is a
    // fault of the tool table and throws std::logic_error.
    static JSON schemaRequired(const std::vector<std::string>& required,
                               const std::vector<std::pair<std::string, std::string>>& properties);
};

// The text under a key when it is a string of at least one character; otherwise fails with
// invalidParams: Missing "key".
std::string requiredArgument(std::string_view key, const JSON::Object& arguments);

}  // namespace quillaro
