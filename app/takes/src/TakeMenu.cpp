/*
 * Builds a take's menu from its facts: opening and revealing are offered for every take, while
 * originals, cutout and chapters appear only when the facts hold them. Renaming and trashing close
 * the list.
 */
#include "quillaro/takes/TakeMenu.h"

#include "quillaro/takes/TakeTexts.h"

namespace quillaro {

std::vector<TakeMenuEntry> TakeMenu::entries(const TakeFacts& facts) {
    using Command = TakeMenuEntry::Command;
    const auto item = [](Command command, std::string_view title, bool destructive = false) {
        return TakeMenuEntry{command, std::string(title), destructive};
    };
    std::vector<TakeMenuEntry> result{item(Command::open, takeText::open),
                                      item(Command::reveal, takeText::showInFileManager)};
    if (facts.originals) result.push_back(item(Command::revealOriginals, takeText::showOriginals));
    if (facts.cutout) result.push_back(item(Command::revealCutout, takeText::showCutout));
    if (!facts.marks.empty()) result.push_back(item(Command::copyChapters, takeText::copyChapters));
    // A default entry stands between the commands that look at the take and the two that change
    // it.
    result.push_back(TakeMenuEntry{});
    result.push_back(item(Command::rename, takeText::rename));
    result.push_back(item(Command::moveToTrash, takeText::moveToTrash, true));
    return result;
}

}  // namespace quillaro
