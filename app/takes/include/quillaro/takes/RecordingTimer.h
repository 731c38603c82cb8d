#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "quillaro/kit/KitLabel.h"
#include "quillaro/platform/Clock.h"

namespace quillaro {

class Timeline;

// The take's clock, "07:05" or "1:02:03": the whole seconds since the take started, never below
// zero, 00:00 without a start. It reads the clock again once a second, counted from when it was
// made. In the secondary colour unless its host sets another.
class RecordingTimer : public KitLabel {
    Q_OBJECT
public:
    RecordingTimer(std::optional<Date> since, std::shared_ptr<Timeline> timeline, std::shared_ptr<const Clock> clock,
                   QWidget* parent = nullptr);

    // The clock's text at a moment.
    static QString clockText(const std::optional<Date>& since, Date now);

private:
    void tick();

    std::optional<Date> since_;
    std::shared_ptr<Timeline> timeline_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace quillaro
