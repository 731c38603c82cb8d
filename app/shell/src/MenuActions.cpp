/*
 * Supplies what the menu bar needs from the app: a function for each command the app carries out
 * itself, and a snapshot of the values that enable or check entries. Editing commands such as undo
 * are absent, since the menu bar sends those to the focused widget. The functions hold guarded
 * pointers and do nothing once their target is gone.
 */
#include "quillaro/shell/MenuActions.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "quillaro/display/CuelineSettings.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/SettingsScene.h"
#include "quillaro/shell/ShellTexts.h"
#include "quillaro/shell/UpdateController.h"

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
    QPointer<SettingsScene> scene = &app.settingsScene();
    actions[MenuCommand::settings] = [scene] {
        if (scene) scene->show();
    };
    // Without an updater the command stays out of the map, which is how MenuBar knows to leave the
    // entry out.
    if (QPointer<UpdateController> updates = app.updates()) {
        actions[MenuCommand::checkForUpdates] = [updates] {
            if (updates) updates->checkForUpdates();
        };
    }
    QPointer<CuelineSettings> settings = &app.settings();
    actions[MenuCommand::mirror] = [settings] {
        // The new value is the opposite of the setting, not the menu item's check mark, which
        // refresh() brings into line afterwards.
        if (settings) settings->setMirrored(!settings->mirrored());
    };
    for (MenuCommand command : {MenuCommand::textBigger, MenuCommand::textSmaller, MenuCommand::actualSize}) {
        actions[command] = [settings, command] {
            // textSizeAfter has a value for exactly the three commands in this loop; adding
            // another here without a case there would dereference an empty optional.
            if (settings) settings->setEditorTextSize(*textSizeAfter(command, settings->editorTextSize()));
        };
    }
    return actions;
}

MenuState menuState(const CuelineApp& app) {
    MenuState state;
    state.editorTextSize = app.settings().editorTextSize();
    state.mirrored = app.settings().mirrored();
    // A missing updater counts as unable to check.
    state.canCheckForUpdates = app.updates() && app.updates()->canCheck();
    return state;
}

}  // namespace quillaro
