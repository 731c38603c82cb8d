#pragma once

#include <QPointer>
#include <QSet>
#include <QWidget>

#include "quillaro/display/DisplaySystem.h"

namespace quillaro {

class ScreenChanges;

// The program's screens (QScreen, with each screen's RandR output and EDID) and real windows: the
// covering cue window full screen on its screen and on every desktop, the titled one placed with
// its title bar on the screen.
class QtDisplaySystem final : public DisplaySystem {
    Q_OBJECT

public:
    explicit QtDisplaySystem(QObject* parent = nullptr);
    ~QtDisplaySystem() override;

    void setMainWindow(QWidget* window) override { mainWindow_ = window; }

    std::vector<DisplayTarget> connected() const override;
    std::optional<DisplayScreen> screen(std::uint32_t id) const override;
    std::optional<std::uint32_t> mainScreen() const override;
    std::optional<std::uint32_t> workingScreen() const override;
    void show(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) override;
    void setFrame(CuelineDisplayWindow& window, const DisplayScreen& on, const QRect& frame) override;
    void orderOut(CuelineDisplayWindow& window) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenChanges* changes_;
    QPointer<QWidget> mainWindow_;
    QSet<QObject*> awaitingFocus_;  // shown cue windows, until they are mapped
};

}  // namespace quillaro
