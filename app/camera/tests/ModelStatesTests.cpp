// Which speech models are installed, judged from the model folder's entries, and what each row
// offers for its state.

#include <gtest/gtest.h>

#include <cmath>

#include "quillaro/camera/ModelRow.h"
#include "quillaro/camera/ModelStateTable.h"
#include "quillaro/camera/ModelsSection.h"

namespace quillaro {
namespace {

using S = ModelInstallState;

// The name carries the model's marker, by which an entry in the folder is matched to its model.
std::string folderOf(SpeechModel model) {
    return "en-us-" + asset(model).marker + ".psmodel";
}

TEST(ModelInstallStates, InstalledFrom95PercentOfTheEncoderOneByteEitherSide) {
    for (const SpeechModel model : allCases<SpeechModel>()) {
        SCOPED_TRACE(std::string(rawValue(model)));
        // Rounding up gives the smallest whole number of bytes that reaches 95 percent. For an
        // encoder of 1001 bytes the limit is 950.95, so 951 is enough and 950 is not; cutting the
        // fraction off would put the edge one byte too low.
        const auto least = static_cast<std::int64_t>(std::ceil(0.95 * double(asset(model).encoderBytes)));
        const auto installed = ModelsSection::installStates({{folderOf(model), least}});
        EXPECT_EQ(installed.at(model), (S{S::Installed{least}}));
        // One byte less is partial, and the state keeps the bytes found.
        const auto partial = ModelsSection::installStates({{folderOf(model), least - 1}});
        EXPECT_EQ(partial.at(model), (S{S::Partial{least - 1}}));
    }
}

TEST(ModelInstallStates, EachModelIsJudgedOnItsOwnMarkerOnly) {
    // Every model's folder is given the balanced model's size. Against another model's encoder
    // that may count as installed or as partial, so the check below accepts either and asks only
    // whose state changed.
    const auto bytes = asset(SpeechModel::balanced).encoderBytes;
    for (const SpeechModel model : allCases<SpeechModel>()) {
        // The text file is just as large but carries no marker, so it must not count for a model.
        const auto states = ModelsSection::installStates({{folderOf(model), bytes}, {"notes.txt", bytes}});
        ASSERT_EQ(states.size(), 3u);
        for (const auto& [other, state] : states) {
            EXPECT_EQ(state.isInstalled() || std::holds_alternative<S::Partial>(state.value), other == model)
                << rawValue(model) << " marks " << rawValue(other);
        }
    }
    // An empty folder still gives an entry for each of the three models, all missing, rather than
    // an empty map.
    const auto none = ModelsSection::installStates({});
    ASSERT_EQ(none.size(), 3u);
    for (const auto& [model, state] : none) EXPECT_EQ(state, S{S::Missing{}}) << rawValue(model);
}

TEST(ModelRowLook, EachStateOffersItsControlAndBusyDisablesTheButtons) {
    using C = ModelRowLook::Control;
    // The last two arguments say whether the model is in use and whether the rows are busy. The
    // first decides the mark's help, the second whether the button can be pressed.
    const auto download = ModelRowLook::of(SpeechModel::balanced, S{S::Missing{}}, false, false);
    EXPECT_EQ(download.control, C::download);
    EXPECT_EQ(download.button, QStringLiteral("Download"));
    EXPECT_EQ(download.help, QStringLiteral("Download Balanced — ") + QString::fromStdString(detail(SpeechModel::balanced)));
    EXPECT_TRUE(download.buttonEnabled);
    EXPECT_EQ(download.markHelp, QStringLiteral("Use this model"));

    const auto resume = ModelRowLook::of(SpeechModel::lowLatency, S{S::Partial{4096}}, true, true);
    EXPECT_EQ(resume.control, C::resume);
    EXPECT_EQ(resume.button, QStringLiteral("Resume"));
    EXPECT_EQ(resume.help, QStringLiteral("Finish downloading Low latency"));
    EXPECT_FALSE(resume.buttonEnabled);
    EXPECT_EQ(resume.markHelp, QStringLiteral("This model is in use"));

    // Busy alone disables the button: the partial row above was in use as well, which left open
    // which of the two did it.
    EXPECT_FALSE(ModelRowLook::of(SpeechModel::accurate, S{S::Missing{}}, false, true).buttonEnabled);
    const auto installed = ModelRowLook::of(SpeechModel::accurate, S{S::Installed{1}}, false, true);
    EXPECT_EQ(installed.control, C::installed);
    EXPECT_EQ(installed.help, QStringLiteral("Downloaded and ready to use"));
}

TEST(ModelStateTable, AModelWithoutAnEntryIsMissingAndOnlyChangesNotify) {
    ModelStateTable table;
    int changes = 0;
    QObject::connect(&table, &ModelStateTable::statesChanged, [&] { ++changes; });
    EXPECT_EQ(table.state(SpeechModel::accurate), S{S::Missing{}});
    table.setStates({{SpeechModel::accurate, S{S::Installed{9}}}});
    // Setting equal states again must stay silent, so the count below is 1 after two calls.
    table.setStates({{SpeechModel::accurate, S{S::Installed{9}}}});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(table.state(SpeechModel::accurate), (S{S::Installed{9}}));
    // The map set above names only the accurate model; one without an entry reads as missing
    // instead of failing.
    EXPECT_EQ(table.state(SpeechModel::balanced), S{S::Missing{}});
}

}  // namespace
}  // namespace quillaro
