#pragma once

#include <algorithm>
#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace quillaro {

// A device the user can choose: a stable identifier (its identity), a name to show, and whether it
// is the system's default of its kind.
template <class D>
concept SelectableDevice = std::equality_comparable<D> && requires(const D& d) {
    { d.id } -> std::convertible_to<const std::string&>;
    { d.name } -> std::convertible_to<const std::string&>;
    { d.isDefault } -> std::convertible_to<bool>;
};

struct DeviceSelection {
    DeviceSelection() = delete;

    // The remembered device when connected, else the system default, else the first device.
    template <SelectableDevice D>
    static std::optional<D> preferred(const std::vector<D>& devices, const std::optional<std::string>& remembered) {
        if (remembered) {
            auto it = std::find_if(devices.begin(), devices.end(), [&](const D& d) { return d.id == *remembered; });
            if (it != devices.end()) return *it;
        }
        auto it = std::find_if(devices.begin(), devices.end(), [](const D& d) { return bool(d.isDefault); });
        if (it != devices.end()) return *it;
        if (devices.empty()) return std::nullopt;
        return devices.front();
    }

    // A remembered, non-empty identifier that no connected device has.
    template <SelectableDevice D>
    static bool isMissing(const std::optional<std::string>& remembered, const std::vector<D>& devices) {
        if (!remembered || remembered->empty()) return false;
        return std::none_of(devices.begin(), devices.end(), [&](const D& d) { return d.id == *remembered; });
    }
};

// One audio input device of the system.
struct AudioInput {
    std::string id;
    std::string name;
    bool isDefault = false;

    bool operator==(const AudioInput&) const = default;
};

struct AudioInputSelector {
    AudioInputSelector() = delete;

    static std::optional<AudioInput> preferred(const std::vector<AudioInput>& inputs,
                                               const std::optional<std::string>& remembered) {
        return DeviceSelection::preferred(inputs, remembered);
    }
    static bool isMissing(const std::optional<std::string>& remembered, const std::vector<AudioInput>& inputs) {
        return DeviceSelection::isMissing(remembered, inputs);
    }
};

}  // namespace quillaro
