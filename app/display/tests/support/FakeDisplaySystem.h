#pragma once

// The controller's screens and windows in the test's hands: screens it lists and changes, cue
// windows that are only recorded (never put on a screen), and a controller panel that records
// its placements.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "quillaro/display/ControllerPanelWindow.h"
#include "quillaro/display/CuelineDisplayWindow.h"
#include "quillaro/display/DisplayScreen.h"
#include "quillaro/display/DisplaySystem.h"

namespace quillaro::test {

struct FakeScreen {
    DisplayTarget target;
    QRect frame;
    QRect visibleFrame;
};

// A screen of the given size at x, with a 25-point top bar taken off its visible frame.
inline FakeScreen fakeScreen(std::uint32_t id, std::string name, int x, int width, int height, bool builtin = false) {
    return {{id, std::move(name), double(width), double(height), builtin, 0, 0},
            QRect(x, 0, width, height), QRect(x, 25, width, height - 25)};
}

class FakeDisplaySystem final : public DisplaySystem {
public:
    struct Window {
        std::uint32_t screen = 0;
        QRect frame;
        bool shown = false;
        int framings = 0;  // show and setFrame calls
    };

    std::vector<FakeScreen> screens;
    std::optional<std::uint32_t> main;
    std::optional<std::uint32_t> working;
    std::map<const CuelineDisplayWindow*, Window> windows;

    explicit FakeDisplaySystem(std::vector<FakeScreen> s = {}) : screens(std::move(s)) {}

    // The new configuration, told as the screens layer tells it.
    void change(std::vector<FakeScreen> s) {
        screens = std::move(s);
        emit screensChanged();
    }

    std::vector<DisplayTarget> connected() const override {
        std::vector<DisplayTarget> out;
        for (const auto& s : screens) out.push_back(s.target);
        return out;
    }
    std::optional<DisplayScreen> screen(std::uint32_t id) const override {
        for (const auto& s : screens)
            if (s.target.id == id) return DisplayScreen{id, s.frame, s.visibleFrame};
        return std::nullopt;
    }
    std::optional<std::uint32_t> mainScreen() const override { return main; }
    std::optional<std::uint32_t> workingScreen() const override { return working; }
    void setMainWindow(QWidget* window) override { mainWindow = window; }
    QWidget* mainWindow = nullptr;

    void show(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) override {
        auto& w = windows[&window];
        w = {on.id, frame, true, w.framings + 1};
    }
    void setFrame(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) override {
        auto& w = windows[&window];
        w.screen = on.id;
        w.frame = frame;
        ++w.framings;
    }
    void orderOut(CuelineDisplayWindow& window) override { windows[&window].shown = false; }

    int shownWindows() const {
        int n = 0;
        for (const auto& [window, w] : windows) n += w.shown ? 1 : 0;
        return n;
    }
};

// What a panel was asked to do; outlives the panel, which the controller drops.
struct PanelLog {
    struct Placement {
        DisplayScreen on;
        const CuelineDisplayWindow* above;
    };
    std::vector<Placement> placements;
    int fronts = 0;
    int outs = 0;
    bool destroyed = false;
};

class FakePanel final : public ControllerPanelWindow {
public:
    explicit FakePanel(std::shared_ptr<PanelLog> log) : log_(std::move(log)) {}
    ~FakePanel() override { log_->destroyed = true; }

    void place(const DisplayScreen& on, const CuelineDisplayWindow* aboveLevel) override {
        log_->placements.push_back({on, aboveLevel});
    }
    void orderFront() override { ++log_->fronts; }
    void orderOut() override { ++log_->outs; }

private:
    std::shared_ptr<PanelLog> log_;
};

// A panel factory that keeps the log of every panel it made.
struct FakePanels {
    std::vector<std::shared_ptr<PanelLog>> made;

    std::function<std::unique_ptr<ControllerPanelWindow>()> factory() {
        return [this] {
            made.push_back(std::make_shared<PanelLog>());
            return std::make_unique<FakePanel>(made.back());
        };
    }
};

}  // namespace quillaro::test
