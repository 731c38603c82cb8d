#pragma once

// What the onboarding sheet shows and does, as plain functions of the stores' values.

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

#include "quillaro/core/MicrophoneAccess.h"
#include "quillaro/engine/CuelineSessionPhase.h"
#include "quillaro/engine/SpeechModel.h"
#include "quillaro/engine/SpeechModelProgress.h"
#include "quillaro/kit/IconTable.h"
#include "quillaro/shell/OnboardingState.h"

namespace quillaro {

// What the primary button does on a step.
enum class OnboardingAction { goForward, install, requestMicrophone, finish };

namespace OnboardingRules {

using Step = OnboardingState::Step;

QString primaryTitle(Step step, bool installed, MicrophoneAccess microphone);
OnboardingAction primaryAction(Step step, bool installed, MicrophoneAccess microphone);
// Back is shown and can be pressed on every step but the first.
bool backShown(Step step);
// Neither footer button can be pressed while a model loads.
bool isLoading(const CuelineSessionPhase& phase);

// "Step 2 of 5".
QString stepLabel(Step step);

}  // namespace OnboardingRules

// The one line under the model choices, by the first rule that holds.
struct ModelStatusLine {
    enum class Kind { none, preparing, downloading, ready, failed, lowDisk };
    Kind kind = Kind::none;
    QString text;
    double fraction = 0;  // of the download, for `downloading`

    static ModelStatusLine of(const CuelineSessionPhase& phase, const std::optional<ModelDownloadProgress>& download,
                              bool installed, bool hasRoom, SpeechModel chosen);
    bool operator==(const ModelStatusLine&) const = default;
};

// The microphone step's card for an authorisation.
struct MicrophoneCardLook {
    enum class Tint { secondary, green };
    Symbol symbol;
    Tint tint;
    QString title;
    QString detail;
    // Shown only while refused, and only where the desktop has sound settings to open.
    std::optional<QString> button;

    static MicrophoneCardLook of(MicrophoneAccess access, bool canOpenSettings);
};

// The welcome card's words, lit one after another.
namespace WelcomeWords {

enum class Tone { reading, read, ahead };

// The sentence split at single spaces, empty pieces dropped.
QStringList words();
QStringList split(const QString& sentence);
Tone tone(int position, int spoken);

}  // namespace WelcomeWords

// One capsule of the step indicator.
struct StepDotLook {
    enum class Fill { strong, behind, ahead };  // strong; strong at 45 %; hairline
    double width;
    Fill fill;

    static constexpr double height = 7;
    static constexpr double spacing = 6;
    static StepDotLook of(OnboardingState::Step dot, OnboardingState::Step current);
    bool operator==(const StepDotLook&) const = default;
};

// A text whose "**…**" runs are bold. Everything else is taken as it stands: no other character
// means anything.
struct TextRun {
    QString text;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};
std::vector<TextRun> emphasisRuns(std::string_view text);
// The runs as rich text, every character of theirs escaped.
QString emphasisHtml(std::string_view text);

}  // namespace quillaro
