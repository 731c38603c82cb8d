/*
 * Works out what the onboarding shows and does, apart from the widgets that show it: the primary
 * button's action and title, the model's status line, the microphone card, the look of words and
 * dots, and bold passages in texts. The functions keep no state and answer from their arguments
 * and the fixed texts, so callers simply ask again after a change. The title is derived from the
 * action, which keeps a button's words and its effect in agreement.
 */
#include "quillaro/shell/OnboardingRules.h"

#include <cmath>

#include "quillaro/shell/OnboardingTexts.h"

namespace quillaro {

namespace {

QString fromTexts(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

namespace OnboardingRules {

QString primaryTitle(Step step, bool installed, MicrophoneAccess microphone) {
    switch (primaryAction(step, installed, microphone)) {
        case OnboardingAction::install: return fromTexts(OnboardingTexts::download);
        case OnboardingAction::requestMicrophone: return fromTexts(OnboardingTexts::allowMicrophone);
        case OnboardingAction::finish: return fromTexts(OnboardingTexts::startReading);
        case OnboardingAction::goForward: break;
    }
    return fromTexts(OnboardingTexts::next);
}

// Any microphone access other than authorized leads to a request, denied included. On the model
// step the button installs until the model is there, then moves on.
OnboardingAction primaryAction(Step step, bool installed, MicrophoneAccess microphone) {
    switch (step) {
        case Step::ready: return OnboardingAction::finish;
        case Step::microphone:
            return microphone == MicrophoneAccess::authorized ? OnboardingAction::goForward
                                                              : OnboardingAction::requestMicrophone;
        case Step::model: return installed ? OnboardingAction::goForward : OnboardingAction::install;
        case Step::welcome:
        case Step::assistants: break;
    }
    return OnboardingAction::goForward;
}

bool backShown(Step step) { return step != Step::welcome; }

bool isLoading(const CuelineSessionPhase& phase) { return std::holds_alternative<session_phase::Loading>(phase); }

QString stepLabel(Step step) {
    // arg() fills the lowest-numbered marker first, so the position goes in before the count. A
    // step with raw value 1 is counted as 2 of 5.
    return fromTexts(OnboardingTexts::stepOf)
        .arg(rawValue(step) + 1)
        .arg(static_cast<qsizetype>(allCases<OnboardingState::Step>().size()));
}

}  // namespace OnboardingRules

// The order of the tests is the order of importance: a running load hides everything else, an
// installed model hides an old failure, and a failure hides the lack of disk space. Only a
// download carries a fraction; the other kinds leave it at 0.
ModelStatusLine ModelStatusLine::of(const CuelineSessionPhase& phase,
                                    const std::optional<ModelDownloadProgress>& download, bool installed,
                                    bool hasRoom, SpeechModel chosen) {
    if (OnboardingRules::isLoading(phase)) {
        if (!download) return {Kind::preparing, fromTexts(OnboardingTexts::gettingReady), 0};
        return {Kind::downloading, fromTexts(OnboardingTexts::downloadingPrefix) + QString::fromStdString(download->summary()),
                download->fraction()};
    }
    if (installed) return {Kind::ready, fromTexts(OnboardingTexts::readyHere), 0};
    if (const auto* failed = std::get_if<session_phase::Failed>(&phase)) {
        return {Kind::failed, QString::fromStdString(failed->text), 0};
    }
    if (!hasRoom) {
        // Whole megabytes as the model's detail line rounds them, so both say the same number.
        const auto megabytes = std::llround(double(approximateDownloadBytes(chosen)) / 1'000'000.0);
        return {Kind::lowDisk,
                fromTexts(OnboardingTexts::lowDiskPrefix) + QString::fromStdString(title(chosen)) +
                    fromTexts(OnboardingTexts::lowDiskNeeds) + QString::number(megabytes) + fromTexts(OnboardingTexts::lowDiskUnit),
                0};
    }
    return {};
}

MicrophoneCardLook MicrophoneCardLook::of(MicrophoneAccess access, bool canOpenSettings) {
    if (access == MicrophoneAccess::authorized) {
        return {Symbol("checkmark.circle.fill"), Tint::green, fromTexts(OnboardingTexts::accessGranted),
                fromTexts(OnboardingTexts::canHearYou), std::nullopt};
    }
    std::optional<QString> button;
    // A button appears only if access was denied, the settings can be opened and the remedy has a
    // title. In other cases it stays empty.
    if (access == MicrophoneAccess::denied && canOpenSettings) {
        // The variable's own name already hides the function title() inside its initialiser, hence
        // the quillaro:: prefix.
        if (const auto title = quillaro::title(remedy(access))) button = QString::fromStdString(*title);
    }
    return {Symbol("mic"), Tint::secondary, fromTexts(OnboardingTexts::microphoneAccess),
            QString::fromStdString(summary(access, CaptureKind::microphone)), button};
}

namespace WelcomeWords {

QStringList words() { return split(fromTexts(OnboardingTexts::welcomeSentence)); }

// Empty parts are dropped so that a double space doesn't yield a word that takes up a position.
QStringList split(const QString& sentence) { return sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// spoken is a count while position starts at 0, so the word being read is spoken - 1. With spoken
// at 3, positions 0 and 1 are read, 2 is reading and 3 is ahead; with 0, every word is ahead.
Tone tone(int position, int spoken) {
    if (position == spoken - 1) return Tone::reading;
    if (position < spoken - 1) return Tone::read;
    return Tone::ahead;
}

}  // namespace WelcomeWords

// Which dots lie behind is decided by raw value, so the enum's values must rise in the order of
// the steps.
StepDotLook StepDotLook::of(OnboardingState::Step dot, OnboardingState::Step current) {
    if (dot == current) return {22, Fill::strong};
    return {7, rawValue(dot) < rawValue(current) ? Fill::behind : Fill::ahead};
}

// Splits a text at pairs of double asterisks. In "Press **Start** now" the pairs are found at 6
// and 13, which gives "Press " plain, "Start" bold and, from 15 on, " now" plain.
std::vector<TextRun> emphasisRuns(std::string_view text) {
    std::vector<TextRun> runs;
    const auto add = [&](std::string_view piece, bool bold) {
        // Empty pieces are skipped and equal neighbours joined, so no run is empty and two
        // adjacent runs differ in weight. "a****b" becomes the single plain run "ab".
        if (piece.empty()) return;
        const QString value = QString::fromUtf8(piece.data(), qsizetype(piece.size()));
        if (!runs.empty() && runs.back().bold == bold) {
            runs.back().text += value;
        } else {
            runs.push_back({value, bold});
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find("**", at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find("**", open + 2);
        // An opening without its closing pair is plain text.
        if (close == std::string_view::npos) break;
        add(text.substr(at, open - at), false);
        add(text.substr(open + 2, close - open - 2), true);
        at = close + 2;
    }
    // Adds what follows the last closed pair, an unclosed opening included. at is at most the
    // text's size here, where substr() gives an empty piece.
    add(text.substr(at), false);
    return runs;
}

QString emphasisHtml(std::string_view text) {
    QString html;
    for (const TextRun& run : emphasisRuns(text)) {
        // Each run is escaped before the tags go round it, so a "<" in the text shows as a
        // character and only the bold tags act as markup.
        const QString escaped = run.text.toHtmlEscaped();
        html += run.bold ? QStringLiteral("<b>") + escaped + QStringLiteral("</b>") : escaped;
    }
    return html;
}

}  // namespace quillaro
