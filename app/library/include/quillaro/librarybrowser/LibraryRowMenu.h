#pragma once

#include <functional>

#include "quillaro/core/ScriptItem.h"
#include "quillaro/kit/FileReveal.h"

class QMenu;
class QWidget;

namespace quillaro {

class LibraryStore;

// The actions of one item of the library tree, as a menu: the row's context menu and its
// "more actions" menu alike. Changes go through the store; renaming and what follows a creation
// are the outline's, through the two callbacks.
class LibraryRowMenu {
public:
    struct Callbacks {
        std::function<void(const ScriptItem&)> rename;
        std::function<void()> created;
    };

    // A menu that deletes itself when closed; the recordings are the store's as of now.
    static QMenu* build(const ScriptItem& item, LibraryStore& store, Callbacks callbacks, const FileReveal& reveal,
                        QWidget* parent);
};

}  // namespace quillaro
