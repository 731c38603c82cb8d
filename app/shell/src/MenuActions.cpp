#include "quillaro/shell/MenuActions.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/ShellTexts.h"

namespace quillaro {

MenuBar::Actions menuActions(CuelineApp& app, QWidget& window) {
    QPointer<LibraryStore> store = &app.store();
    QPointer<QWidget> target = &window;
    MenuBar::Actions actions;
    actions[MenuCommand::newScript] = [store] {
        if (store) store->newScript(std::nullopt);
    };
    actions[MenuCommand::newFolder] = [store] {
        if (store) store->newFolder(std::nullopt);
    };
    actions[MenuCommand::saveVersion] = [store] {
        if (store) store->saveVersion(ShellTexts::manualSaveLabel);
    };
    actions[MenuCommand::closeWindow] = [target] {
        if (target) target->close();
    };
    actions[MenuCommand::quit] = [] { QApplication::quit(); };
    return actions;
}

}  // namespace quillaro
