#pragma once

#include <string>
#include <vector>

namespace quillaro::OpenAIModelCatalogue {

// The chat models among the ids of the API's model list, sorted by character code; ids keep
// their letter case and duplicates stay.
std::vector<std::string> chatModels(const std::vector<std::string>& ids);

}  // namespace quillaro::OpenAIModelCatalogue
