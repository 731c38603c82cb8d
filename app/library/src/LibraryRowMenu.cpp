/*
 * Builds the menu of a library row from the entries RowMenuEntries gives, and turns a chosen entry
 * into a call on the store, the callbacks or the file reveal. The menu deletes itself when closed,
 * so a caller must not use a plain pointer to it after that.
 */
#include "quillaro/librarybrowser/LibraryRowMenu.h"

#include <QMenu>
#include <QPointer>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/Motion.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/librarybrowser/RowMenuEntries.h"
#include "quillaro/librarybrowser/SidebarActions.h"

namespace quillaro {

QMenu* LibraryRowMenu::build(const ScriptItem& item, LibraryStore& store, Callbacks callbacks,
                             const FileReveal& reveal, QWidget* parent) {
    using Command = RowMenuEntry::Command;
    std::vector<std::filesystem::path> files;
    if (const auto found = store.recordings().find(item.id); found != store.recordings().end() && !item.isFolder()) {
        for (const auto& recording : found->second) files.push_back(recording.url);
    }

    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The store may go away while the menu is open; the pointer then turns null and the handler
    // does nothing.
    const QPointer<LibraryStore> target(&store);
    for (const auto& entry : RowMenuEntries::of(item, files.size())) {
        if (entry.isDivider()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(entry.title));
        action->setEnabled(entry.enabled);
        if (entry.destructive) {
            // Qt's menus have no destructive style of their own: the trash symbol in red marks it.
            action->setIcon(QIcon(IconTable::pixmap(Symbol("trash"), 16, AppPalette::red.colour(), menu->devicePixelRatioF())));
        }
        const Command command = *entry.command;
        // The capture copies the item, callbacks, reveal and files, as the references passed to
        // build may be gone when an entry is chosen.
        QObject::connect(action, &QAction::triggered, menu, [=] {
            if (!target) return;
            LibraryStore& s = *target;
            switch (command) {
                case Command::newScriptHere:
                    s.newScript(RowMenuEntries::folderHere(item));
                    callbacks.created();
                    break;
                case Command::newFolderHere:
                    s.newFolder(RowMenuEntries::folderHere(item));
                    callbacks.created();
                    break;
                case Command::rename: callbacks.rename(item); break;
                case Command::duplicate: s.duplicate(item); break;
                case Command::showRecording:
                // front() needs at least one file, and the latest recording is taken to be the one
                // the store lists first.
                case Command::showLatestRecording: reveal.reveal({files.front()}); break;
                case Command::showAllRecordings: reveal.reveal(files); break;
                case Command::moveToTopLevel: SidebarActions::moveToTopLevel(s, item.id); break;
                // The inner lambda refers to locals of this handler, so withMotion has to run it
                // before returning.
                case Command::deleteItem: withMotion(Motion::standard(), [&] { s.deleteItem(item); }); break;
            }
        });
    }
    return menu;
}

}  // namespace quillaro
