#pragma once

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "quillaro/platform/Uuid.h"
#include "quillaro/takes/PhoneTakeControl.h"

class QVBoxLayout;

namespace quillaro {

// At the head of a script's takes: the phone takes of that script whose files are still being
// copied and that have no preview row of their own, one line each with its ring and how far it
// has come. Nothing, taking no room, while there are none or there is no phone side.
class PhoneTakeCopies : public QWidget {
    Q_OBJECT
public:
    explicit PhoneTakeCopies(PhoneTakeControl* phone, QWidget* parent = nullptr);

    void setScript(std::string name);
    // The copies shown, in order.
    const std::vector<std::pair<Uuid, TransferProgress>>& shown() const { return shown_; }

private:
    void follow();

    PhoneTakeControl* phone_;  // outlives the view, as it outlives the take controller
    std::string script_;
    std::vector<std::pair<Uuid, TransferProgress>> shown_;
    QVBoxLayout* lines_;
};

}  // namespace quillaro
