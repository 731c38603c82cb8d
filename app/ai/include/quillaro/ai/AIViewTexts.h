/*
 * Supplies the wording that the pane, the composer, the review and the settings tab put on screen:
 * titles, placeholders, captions and tooltips. QStringLiteral lays out the UTF-16 data at compile
 * time, so making these strings neither converts nor allocates. Several texts promise behaviour
 * that the store carries out, such as saving a version first, and have to change together with it.
 */
#pragma once

#include <QString>

// The texts of the AI writing assistant's views, in one place.
namespace quillaro::AIViewTexts {

inline const QString paneTitle = QStringLiteral("AI");
inline const QString paneHelp = QStringLiteral("Write with AI — nothing changes until you accept a draft");
inline const QString hide = QStringLiteral("Hide AI");
// For the time a draft is held. The store owns the draft and the pane keeps nothing, so hiding the
// pane loses none of it.
inline const QString hideKeepingDraft = QStringLiteral("Hide AI — the draft is kept until you come back");

// Used without script text whatever intent is chosen, since only Write is then in effect; the
// three below go with one intent each.
inline const QString placeholderNoScript = QStringLiteral("Describe the script you want…");
inline const QString placeholderWrite = QStringLiteral("Describe a new script…");
inline const QString placeholderRevise = QStringLiteral("How should this script change?");
inline const QString placeholderContinue = QStringLiteral("What comes next?");
inline const QString stopWriting = QStringLiteral("Stop writing");
inline const QString sendHelp = QStringLiteral("Write this script (Return · Shift-Return for a new line)");
// Names the tab because the notice's link opens the settings window without choosing one.
inline const QString missingKey = QStringLiteral("Add an OpenAI key in Settings → AI to write with AI");
inline const QString openSettings = QStringLiteral("Open Settings");
inline const QString switcherHelp = QStringLiteral(
    "Write ignores the current script. Revise rewrites it. Continue adds to it. Nothing is changed until you accept "
    "the draft.");
inline const QString chipHelp = QStringLiteral("Fills in the prompt — nothing is sent until you press Return");

inline const QString writingDraft = QStringLiteral("Writing a draft…");
inline const QString draftTitle = QStringLiteral("Draft");
inline const QString draftHelp = QStringLiteral("This is an AI draft — your script has not changed");
// Explains counts such as "+3 −1": three lines added, one removed. Without script text the draft
// is compared with an empty text.
inline const QString summaryHelp = QStringLiteral("Lines added and removed compared with your script");
inline const QString paneHelpTabs = QStringLiteral("Diff shows what changes. Draft lets you edit the generated text.");
inline const QString diffTab = QStringLiteral("Diff");
inline const QString draftTab = QStringLiteral("Draft");
inline const QString discard = QStringLiteral("Discard");
inline const QString discardHelp = QStringLiteral("Throw the draft away and leave your script untouched");
inline const QString append = QStringLiteral("Append");
inline const QString appendHelp = QStringLiteral("Add the draft to the end of this script, saving a version first");
inline const QString replace = QStringLiteral("Replace");
inline const QString replaceHelp = QStringLiteral("Replace this script with the draft, saving a version first");
inline const QString saveAsNew = QStringLiteral("Save as New Script");
// Leaves the open script alone, so unlike Append and Replace it mentions no saved version.
inline const QString saveAsNewHelp = QStringLiteral("Keep the draft as a separate script");

inline const QString keySection = QStringLiteral("OpenAI API key");
inline const QString keyPlaceholder = QStringLiteral("sk-…");
inline const QString saveKey = QStringLiteral("Save Key");
inline const QString saveKeyHelp = QStringLiteral("Store this key in your desktop's keychain");
inline const QString removeKey = QStringLiteral("Remove");
inline const QString removeKeyHelp = QStringLiteral("Delete the stored key from your keychain");
inline const QString stored = QStringLiteral("Stored");
// The mark follows the store's hasKey flag, which starts from the user defaults, so showing the
// tab does not read the keyring.
inline const QString storedHelp = QStringLiteral("A key is saved in your keychain");
inline const QString keyNote = QStringLiteral(
    "Stored in your desktop's keychain, never in a settings file. Requests go directly from this computer to OpenAI.");
inline const QString modelSection = QStringLiteral("Model");
// Belongs to the typed field that stands in for the picker while there is no model list.
inline const QString modelId = QStringLiteral("Model id");
inline const QString refresh = QStringLiteral("Refresh");
inline const QString refreshHelp = QStringLiteral("Fetch the chat models available to this key");
inline const QString modelNote = QStringLiteral("Refresh lists the chat models your key can actually use.");

}  // namespace quillaro::AIViewTexts
