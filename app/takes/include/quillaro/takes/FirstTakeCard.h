#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>

#include "quillaro/takes/FloatingPlate.h"

namespace quillaro {

class KitLabel;
class SheetButton;
class TakeThumbnail;

// The card that celebrates a presenter's very first take: its first frame, "Your first take",
// where it was saved, and "Watch it" (opens the file with the desktop's player) or "Record
// another" (hands back to the host, which hides the card). The widget holds the card's shadow
// round it; cardRect() is the card itself.
class FirstTakeCard : public QWidget {
    Q_OBJECT
public:
    // Its width, unless its buttons' titles need a few points more.
    static constexpr int cardWidth = 372;
    static constexpr double cornerRadius = 18;
    static constexpr FloatingPlate::Shadow shadow{24, 14};

    FirstTakeCard(std::filesystem::path recording, std::function<void()> dismiss, QWidget* parent = nullptr);

    // Whether `file` is the only movie in its folder: entries ending ".mov" in any case, hidden
    // ones and cut-outs counted. A folder that cannot be listed counts as empty.
    static bool isFirstTake(const std::filesystem::path& file);
    // "Take 1 · saved to " and the name of the folder holding the recording.
    static QString savedLine(const std::filesystem::path& recording);

    const std::filesystem::path& recording() const { return recording_; }
    QRect cardRect() const;
    TakeThumbnail* thumbnail() const { return thumbnail_; }
    SheetButton* watchButton() const { return watch_; }
    SheetButton* recordAnotherButton() const { return another_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::filesystem::path recording_;
    TakeThumbnail* thumbnail_;
    SheetButton* watch_;
    SheetButton* another_;
};

}  // namespace quillaro
