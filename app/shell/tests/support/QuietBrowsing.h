#pragma once

#include "quillaro/link-transport/BrowseSource.h"

namespace quillaro::testing {

// A network on which no phone advertises: every browser sees one empty list.
struct QuietBrowsing final : BrowseSource {
    std::unique_ptr<Watch> watch(const std::string&, Changed changed) override {
        changed({});
        return std::make_unique<Watch>();
    }
};

}  // namespace quillaro::testing
