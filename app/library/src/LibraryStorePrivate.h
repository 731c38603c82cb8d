#pragma once

#include <filesystem>

#include "quillaro/core/LibraryTree.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/librarybrowser/LibraryStore.h"

namespace quillaro {

template <class T>
void LibraryStore::assign(T& field, T value, void (LibraryStore::*changed)()) {
    if (field == value) return;
    field = std::move(value);
    (this->*changed)();
}

// Whether the script has an identity, and so possibly versions. Questions about versions ask
// this first, so that listing, comparing and confirming never tag a script: identities are made
// only where the store needs one (a version saved, a recording linked).
inline bool hasIdentity(const std::filesystem::path& script) { return ScriptIdentity::existing(script).has_value(); }

// Whether id names the item `ancestor` or lies inside it.
inline bool isSameOrInside(const std::string& id, const std::string& ancestor) {
    return id == ancestor || LibraryTree::isDescendant(id, ancestor);
}

}  // namespace quillaro
