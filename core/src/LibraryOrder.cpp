/*
 * Orders library items with folders first, then by name regardless of case, then by id. Names are
 * compared through a folded, normalized key, so different spellings of the same characters compare
 * equal.
 */
#include "quillaro/core/LibraryOrder.h"

#include <algorithm>

#include "quillaro/core/Text.h"

namespace quillaro {
namespace {

std::string caselessKey(std::string_view name) {
    // Folding can leave a string out of canonical form, hence the second normalization.
    return text::canonicalForm(text::foldCase(text::canonicalForm(name)));
}

}  // namespace

std::weak_ordering LibraryOrder::compareNames(std::string_view a, std::string_view b) {
    const auto c = caselessKey(a).compare(caselessKey(b));
    return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

std::vector<ScriptItem> LibraryOrder::sorted(std::vector<ScriptItem> items) {
    // Compute each key once: a level may hold hundreds of items and folding is not free.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(caselessKey(items[i].name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& x, const auto& y) {
        const ScriptItem& a = items[x.second];
        const ScriptItem& b = items[y.second];
        if (a.isFolder() != b.isFolder()) return a.isFolder();
        if (const int c = x.first.compare(y.first); c != 0) return c < 0;
        // Names that differ only in case tie on the key; the id makes their order independent of
        // the input order.
        return a.id < b.id;
    });
    std::vector<ScriptItem> result;
    result.reserve(items.size());
    // Items are moved only after the sort, because the comparator reads them through their
    // indexes.
    for (const auto& key : keys) result.push_back(std::move(items[key.second]));
    return result;
}

}  // namespace quillaro
