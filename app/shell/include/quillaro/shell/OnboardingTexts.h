/*
 * Holds the words of the onboarding steps and their footer as compile-time UTF-8 strings, with no
 * logic of its own. Some entries are whole sentences. Others are fragments to be joined, or carry
 * markers: %1 and %2 for values, ** around bold words. The code that shows an entry has to treat
 * it by its kind, and changing a marker or an edge space here changes what that code produces.
 */
#pragma once

// The onboarding sheet's user texts, in one place.

namespace quillaro::OnboardingTexts {

// The sheet's window, for the window manager and assistive technologies.
inline constexpr const char* sheetTitle = "Set up Quillaro";

// The footer.
inline constexpr const char* back = "Back";
// The primary button's titles from here to startReading. OnboardingRules::primaryTitle() and
// primaryAction() take the same step, installed flag and microphone access, so title and work must
// agree for each combination, or the button would say one thing and do another.
inline constexpr const char* next = "Continue";
inline constexpr const char* download = "Download";
inline constexpr const char* allowMicrophone = "Allow Microphone";
inline constexpr const char* startReading = "Start Reading";
// The step's position, then the number of steps.
inline constexpr const char* stepOf = "Step %1 of %2";

// Welcome.
inline constexpr const char* welcomeTitle = "You talk. It follows.";
inline constexpr const char* welcomeDetail =
    "Quillaro listens while you read and moves the script to match. Speak faster and it keeps up. Stop to "
    "think, and it waits on the word you stopped on.";
// Split at its spaces this gives 13 words, with punctuation staying on its word ("set,"), so
// rewording it changes how many words there are to light.
inline constexpr const char* welcomeSentence = "There is no scroll speed to set, because there is nothing to guess.";

// The speech model.
inline constexpr const char* modelTitle = "It all happens on this computer";
inline constexpr const char* modelDetail =
    "Your voice is never uploaded and never stored on a server. That is why Quillaro downloads its speech model "
    "once — after this, it works with the Wi-Fi off.";
// Goes straight after a model's title, so the leading space is part of the text.
inline constexpr const char* recommended = " — recommended";
inline constexpr const char* showOtherModels = "Show other models";
inline constexpr const char* fewerOptions = "Fewer options";
inline constexpr const char* gettingReady =
    "Getting the model ready for this computer. This happens once and can take a few minutes.";
inline constexpr const char* downloadingPrefix = "Downloading — ";
inline constexpr const char* readyHere = "Ready on this computer";
// Three pieces of one sentence around a model's name and a size: with X and 600 it ends "— X needs
// about 600 MB." The pieces bring their own spaces, so nothing is added between them.
inline constexpr const char* lowDiskPrefix = "Not much room left on this disk — ";
inline constexpr const char* lowDiskNeeds = " needs about ";
inline constexpr const char* lowDiskUnit = " MB.";

// The microphone.
inline constexpr const char* microphoneTitle = "Let Quillaro hear you";
inline constexpr const char* microphoneDetail =
    "Quillaro needs the microphone to follow along while you read. Audio is listened to on this computer and "
    "never recorded or sent anywhere.";
inline constexpr const char* accessGranted = "Microphone access granted";
inline constexpr const char* canHearYou = "Quillaro can hear you.";
inline constexpr const char* microphoneAccess = "Microphone access";

// The assistants.
inline constexpr const char* assistantsTitle = "Write with the AI you already talk to";
inline constexpr const char* assistantsDetail =
    "Quillaro can let Claude read and write your scripts, so the assistant that already knows your work can "
    "draft straight into your library.";
// Adjacent literals join into one string and only a comma ends an entry; dropping the comma
// between two entries would merge them and still compile. The ** pairs mark the bold lead of each
// entry, and by the rules of emphasisRuns() no other markup has a meaning.
inline constexpr const char* assistantsPoints[] = {
    "**It already knows your material.** Nothing to paste in again — it drafts from the notes and history you "
    "have built up with it.",
    "**Drafts arrive here.** Ask for a ninety second version and it turns up in your library, ready to read.",
    "**Nothing gets lost.** Every edit keeps the old text in version history first, labelled with what changed.",
};
inline constexpr const char* shareScripts = "Let AI assistants use my scripts";
inline constexpr const char* shareScriptsCaption =
    "Off until you say otherwise, and reading only to begin with. Settings has the switch for letting them "
    "write, and the button that tells Claude Desktop where to find Quillaro.";

// Ready.
inline constexpr const char* readyTitle = "You're ready";
inline constexpr const char* readyDetail =
    "A Welcome script is waiting for you. Read it out loud and watch it keep up.";
inline constexpr const char* readyHints[] = {
    "**Press Practice** and read at whatever pace feels natural, or **Record** to film it.",
    "**Connect a cueline display** and Quillaro will find it, then cover it completely.",
    "**Paste your own script** whenever you're ready, or write one with AI.",
};
// The same words stand separately in ShellTexts::sendAnalytics for the settings, so rewording one
// leaves the other as it was.
inline constexpr const char* sendAnalytics = "Send anonymous usage analytics";
inline constexpr const char* sendAnalyticsCaption =
    "Helps us see which parts of Quillaro get used. Nothing that identifies you or this computer, and nothing "
    "from your scripts or recordings. Turn it off here or in Settings at any time.";

}  // namespace quillaro::OnboardingTexts
