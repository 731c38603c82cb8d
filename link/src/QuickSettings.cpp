/*
 * Builds the short texts and the option menus for changing one camera setting at a time. For
 * settings tied to the lens and its modes, options() asks SettingsChoice what goes with the
 * current ones; the other menus come from fixed choices. The menu builder turns a choice into
 * complete settings by changing one field of a copy and passing it through closestSupported(), so
 * an entry may differ from the current settings in other fields too.
 */
#include "quillaro/link/QuickSettings.h"

#include <array>
#include <functional>

#include "Decimal.h"
#include "RawCases.h"
#include "quillaro/link/CameraTitles.h"
#include "quillaro/link/SettingsChoice.h"

namespace quillaro {
namespace {

using Q = QuickSetting;
// The two lists must stay in step and in declaration order: name() looks a string up by the
// enumerator's value, while find() pairs string and case by index.
constexpr RawCases<Q, 9> settings{{Q::resolution, Q::frameRate, Q::format, Q::colour, Q::stabilisation, Q::exposure,
                                   Q::focus, Q::whiteBalance, Q::sound},
                                  {"resolution", "frameRate", "format", "colour", "stabilisation", "exposure", "focus",
                                   "whiteBalance", "sound"}};

// The white-balance presets the menu offers where the phone's range allows.
constexpr std::array<std::int64_t, 4> kelvinPresets{3200, 4300, 5600, 6500};

std::string shortFocus(FocusSetting focus) {
    switch (focus) {
        case FocusSetting::automatic: return "Auto";
        case FocusSetting::face: return "Face";
        case FocusSetting::locked: return "Lock";
    }
    return "";
}

// Serves value(); the menu in options() shows title() instead.
std::string shortStabilisation(Stabilisation stabilisation) {
    switch (stabilisation) {
        case Stabilisation::off: return "Off";
        case Stabilisation::standard: return "Std";
        case Stabilisation::cinematic: return "Cine";
    }
    return "";
}

// Builds the menu: each entry's settings are the current ones with one field changed, moved to
// the nearest the phone supports (unchanged when nothing is supported).
class Menu {
public:
    // Both arguments are held by reference and must outlive the menu, which options() builds and
    // empties within one call.
    Menu(const CameraSettings& current, const CameraCapabilities& capabilities)
        : current_(current), capabilities_(capabilities) {}

    // The selected mark is the caller's, judged against the current settings and not against the
    // moved ones. If 4K exists only at 30 frames and the current rate is 60, the 4K entry carries
    // 30. The change runs before add() returns, so callers may capture loop variables by
    // reference.
    void add(std::string title, bool isSelected, const std::function<void(CameraSettings&)>& change) {
        CameraSettings wanted = current_;
        change(wanted);
        // An empty result means that no supported combination was found; the entry then keeps the
        // wanted settings as they are.
        auto nearest = SettingsChoice::closestSupported(wanted, capabilities_);
        entries_.push_back({std::move(title), isSelected, nearest ? std::move(*nearest) : std::move(wanted)});
    }
    std::vector<QuickOption> entries() && { return std::move(entries_); }

private:
    const CameraSettings& current_;
    const CameraCapabilities& capabilities_;
    std::vector<QuickOption> entries_;
};

}  // namespace

std::string_view rawValue(QuickSetting setting) { return settings.name(setting); }

template <>
std::optional<QuickSetting> fromRawValue<QuickSetting>(std::string_view raw) {
    return settings.find(raw);
}

template <>
std::span<const QuickSetting> allCases<QuickSetting>() {
    return settings.all();
}

std::string title(QuickSetting setting) {
    switch (setting) {
        case QuickSetting::resolution: return "Resolution";
        case QuickSetting::frameRate: return "Frame rate";
        case QuickSetting::format: return "Format";
        case QuickSetting::colour: return "Colour";
        case QuickSetting::stabilisation: return "Stabilisation";
        case QuickSetting::exposure: return "Exposure";
        case QuickSetting::focus: return "Focus";
        case QuickSetting::whiteBalance: return "White balance";
        case QuickSetting::sound: return "iPhone sound";
    }
    return "";
}

namespace QuickSettings {

std::string value(QuickSetting of, const CameraSettings& in) {
    switch (of) {
        case QuickSetting::resolution: return shortTitle(in.resolution);
        case QuickSetting::frameRate: return decimal(in.frameRate);
        case QuickSetting::format: return title(in.format);
        case QuickSetting::colour: return title(in.colour);
        case QuickSetting::stabilisation: return shortStabilisation(in.stabilisation);
        case QuickSetting::exposure: return in.exposure.isAuto() ? "Auto" : "Lock";
        case QuickSetting::focus: return shortFocus(in.focus);
        // The dereference relies on a setting that is not automatic having a kelvin value.
        case QuickSetting::whiteBalance: return in.whiteBalance.isAuto() ? "Auto" : decimal(*in.whiteBalance.kelvin());
        case QuickSetting::sound: return in.recordsSound ? "On" : "Off";
    }
    return "";
}

std::vector<QuickOption> options(QuickSetting setting, const CameraSettings& from, const CameraCapabilities& in) {
    Menu menu(from, in);
    // A lambda, so that the lists are worked out only for the settings that need them.
    const auto offered = [&] { return SettingsChoice::Offered(from, in); };
    switch (setting) {
        case QuickSetting::resolution:
            // The loop binds to a member of the temporary Offered, which keeps the whole object
            // alive until the loop ends.
            for (const auto& r : offered().resolutions)
                menu.add(shortTitle(r), r == from.resolution, [&](CameraSettings& s) { s.resolution = r; });
            break;
        case QuickSetting::frameRate:
            // Only rates of the current resolution are listed, so the menu is empty when the lens
            // in use lacks that resolution.
            for (const auto rate : offered().frameRates)
                menu.add(decimal(rate), rate == from.frameRate, [&](CameraSettings& s) { s.frameRate = rate; });
            break;
        case QuickSetting::format:
            // Formats and colours come from the mode that matches the current resolution and frame
            // rate exactly; without such a mode these menus are empty.
            for (const auto format : offered().formats)
                menu.add(title(format), format == from.format, [&](CameraSettings& s) { s.format = format; });
            break;
        case QuickSetting::colour:
            for (const auto colour : offered().colours)
                menu.add(title(colour), colour == from.colour, [&](CameraSettings& s) { s.colour = colour; });
            break;
        case QuickSetting::stabilisation:
            for (const auto mode : offered().stabilisation)
                menu.add(title(mode), mode == from.stabilisation, [&](CameraSettings& s) { s.stabilisation = mode; });
            break;
        case QuickSetting::exposure: {
            // Locking keeps the bias already set, or starts from 0 when there is none;
            // closestSupported() then clamps it to the phone's range.
            const double bias = from.exposure.bias().value_or(0.0);
            menu.add("Auto", from.exposure.isAuto(), [](CameraSettings& s) { s.exposure = ExposureSetting::automatic(); });
            menu.add("Lock", !from.exposure.isAuto(), [&](CameraSettings& s) { s.exposure = ExposureSetting::locked(bias); });
            break;
        }
        case QuickSetting::focus:
            // Focus and sound are not checked against the capabilities, and closestSupported()
            // passes both through unchanged.
            for (const auto focus : allCases<FocusSetting>())
                menu.add(shortFocus(focus), focus == from.focus, [&](CameraSettings& s) { s.focus = focus; });
            break;
        case QuickSetting::whiteBalance:
            menu.add("Auto", from.whiteBalance.isAuto(),
                     [](CameraSettings& s) { s.whiteBalance = WhiteBalanceSetting::automatic(); });
            // Both ends of the range count: 3000 to 5600 offers 3200, 4300 and 5600 but not 6500.
            // A fixed value between presets, such as 5000, marks none of these entries as
            // selected.
            for (const auto k : kelvinPresets)
                if (in.kelvin.lower <= k && k <= in.kelvin.upper)
                    menu.add(decimal(k) + "K", from.whiteBalance.kelvin() == k,
                             [&](CameraSettings& s) { s.whiteBalance = WhiteBalanceSetting::fixed(k); });
            break;
        case QuickSetting::sound:
            for (const bool on : {true, false})
                menu.add(on ? "On" : "Off", on == from.recordsSound, [&](CameraSettings& s) { s.recordsSound = on; });
            break;
    }
    // entries() can be called only on an rvalue, since it moves the list out and leaves the menu
    // empty.
    return std::move(menu).entries();
}

}  // namespace QuickSettings

}  // namespace quillaro
