#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>

#include "quillaro/display/TakePhase.h"
#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/takes/FloatingPlate.h"

class QHBoxLayout;

namespace quillaro {

class SmallButton;
class TakeController;

// The small capsule that says how the last take ended: the failure, with Dismiss, while the take
// has failed; else, when its host hands it a saved file, "Take 3 saved to Videos" with "Show last
// recording"; else nothing. It keeps no state of its own: the host passes the saved file, the
// take count and the folder, and decides how long a saved take is reported. It fades in rising
// 10 points and out sinking; presence() is that share, for the host to place it.
class TakeNotice : public QWidget {
    Q_OBJECT
public:
    enum class Content { none, failure, saved };
    static constexpr int minimumHeight = 40;
    static constexpr FloatingPlate::Shadow shadow{14, 8};
    static constexpr int rise = 10;

    TakeNotice(TakeController& take, FileReveal reveal = FileReveal(), QWidget* parent = nullptr);

    static Content content(const TakePhase& phase, const std::optional<std::filesystem::path>& saved);
    // "Take 3", or "Take" for a count below 1.
    static QString takeLabel(int takeCount);
    // The take label, " saved to " and the folder's name.
    static QString savedSentence(int takeCount, const std::filesystem::path& folder);

    void setSaved(std::optional<std::filesystem::path> saved);
    void setTakeCount(int takeCount);
    void setFolder(std::filesystem::path folder);

    // What is shown, or fading out.
    Content shown() const { return shown_; }
    QString text() const;
    // Dismiss or Show last recording; none while nothing is shown.
    SmallButton* button() const { return button_; }
    QRect capsuleRect() const;
    // 0 gone, 1 in place.
    double presence() const { return presence_.value(); }

    // Clears the recorder's failure, then sets a still failed take back to idle.
    void dismiss();
    // Asks the file manager to show the saved file, selected, as it is.
    void showLastRecording();

signals:
    void presenceChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void build(Content content, const QString& text);
    void clear();

    TakeController& take_;
    FileReveal reveal_;
    std::optional<std::filesystem::path> saved_;
    int takeCount_ = 0;
    std::filesystem::path folder_;
    Content shown_ = Content::none;
    QString shownText_;
    QHBoxLayout* row_;
    SmallButton* button_ = nullptr;
    MotionValue presence_;
};

}  // namespace quillaro
