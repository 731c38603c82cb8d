/*
 * Works out a recording's name and presence from its path on each call.
 */
#include "quillaro/library/Recording.h"

#include "quillaro/platform/Files.h"

namespace quillaro {

std::string Recording::name() const { return url.stem().string(); }

bool Recording::stillExists() const { return files::exists(url); }

}  // namespace quillaro
