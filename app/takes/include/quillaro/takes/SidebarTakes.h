#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/platform/Clock.h"
#include "quillaro/takes/PhoneTakeControl.h"
#include "quillaro/takes/RelativeDate.h"

class QVBoxLayout;

namespace quillaro {

class LibraryStore;
class PhoneTakeCopies;
class TakeRow;
class Timeline;

// The takes of the script open in the editor, in the library sidebar: the phone takes still being
// copied, then one row per take, newest first and numbered from the oldest, or a word that there
// are none yet. Nothing at all without a script. It keeps no copy of the takes: it follows the
// store's recordings, and a row that renamed or trashed its take has the store rescan the take's
// folder.
class SidebarTakes : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FileReveal reveal{};
        // The store's own when none is given.
        std::shared_ptr<Timeline> timeline;
        std::shared_ptr<const Clock> clock = SystemClock::shared();
        // The language and time zone of the dates; the process's own when empty.
        std::string locale;
        std::string timeZone;
    };

    SidebarTakes(LibraryStore& store, PhoneTakeControl* phone, Services services, QWidget* parent = nullptr);
    ~SidebarTakes() override;

    const std::vector<TakeRow*>& rows() const { return rows_; }
    // Shown for a script without takes.
    QWidget* emptyState() const { return empty_; }
    PhoneTakeCopies* copies() const { return copies_; }
    // Whether anything shows: false without a selected script.
    bool showsScript() const;

private:
    void follow();

    LibraryStore& store_;
    PhoneTakeControl* phone_;  // outlives the view, as it outlives the take controller
    Services services_;
    RelativeDate dates_;
    QWidget* content_;
    PhoneTakeCopies* copies_;
    QVBoxLayout* rowsLayout_;
    QWidget* empty_;
    std::vector<TakeRow*> rows_;
};

}  // namespace quillaro
