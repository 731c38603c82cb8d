#pragma once

#include <QWidget>

#include <optional>

#include "quillaro/platform/Uuid.h"
#include "quillaro/takes/PhoneTakeControl.h"

namespace quillaro {

class PhoneCopyIndicator;

// The copy ring of a take row: while the phone side copies the file of the phone take that the
// row's file is the preview of, the ring of that copy; otherwise nothing, taking no room.
class TakeCopyRing : public QWidget {
    Q_OBJECT
public:
    explicit TakeCopyRing(PhoneTakeControl* phone, QWidget* parent = nullptr);

    // The phone take the row's file stands for, as its tag says.
    void setTake(std::optional<Uuid> take);
    // Present while a copy of the take runs.
    PhoneCopyIndicator* indicator() const { return indicator_; }

private:
    void follow();

    PhoneTakeControl* phone_;  // outlives the view, as it outlives the take controller
    std::optional<Uuid> take_;
    PhoneCopyIndicator* indicator_ = nullptr;
};

}  // namespace quillaro
