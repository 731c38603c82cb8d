#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillaro/kit/FileReveal.h"
#include "quillaro/kit/MotionValue.h"
#include "quillaro/library/Recording.h"
#include "quillaro/takes/PhoneTakeControl.h"
#include "quillaro/takes/RelativeDate.h"
#include "quillaro/takes/TakeFacts.h"
#include "quillaro/takes/TakeMenu.h"

class QMenu;
class QVBoxLayout;

namespace quillaro {

class InlineTextField;
class KitButton;
class KitLabel;
class TakeChaptersButton;
class TakeCopyRing;
class TakeThumbnail;
class Timeline;

// One take in the takes list: its first frame, its title and subtitle, its chapter button and copy
// ring, and under the pointer a button for its menu. A double click opens the file; its menu shows
// it in the file manager, copies its chapters, renames it in place and moves it to the Trash,
// after which `changed` has the list rescan. What it shows of the file's tags is read when it is
// built or shown anew, and again when its menu opens.
class TakeRow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FileReveal reveal;
        std::shared_ptr<Timeline> timeline;
        // Outlives the view, as it outlives the take controller.
        PhoneTakeControl* phone = nullptr;
    };

    static constexpr int cornerRadius = 7;

    TakeRow(Recording take, int number, std::function<void()> changed, Services services, const RelativeDate& dates,
            Date now, QWidget* parent = nullptr);

    // The list drew again: the take as it is now, its number, and its date as of now.
    void refresh(const Recording& take, int number, const RelativeDate& dates, Date now);

    const Recording& take() const { return take_; }
    int number() const { return number_; }
    const TakeFacts& facts() const { return facts_; }
    std::string title() const;
    bool hovering() const { return hovering_; }
    bool renaming() const { return renaming_; }
    // 0 away, 1 under the pointer: the background and the menu button fade with it.
    double hoverValue() const { return hover_.value(); }

    // The menu's items as the file's tags and neighbours are now.
    std::vector<TakeMenuEntry> menuItems();
    // Those items as a menu that deletes itself when closed.
    QMenu* menu(QWidget* parent);

    void setHovering(bool hovering);
    void open() const;
    void reveal(const std::filesystem::path& path) const;
    void beginRename();
    void commitRename(const QString& text);
    void cancelRename();
    void moveToTrash();

    TakeThumbnail* thumbnail() const { return thumbnail_; }
    KitLabel* titleLabel() const { return title_; }
    KitLabel* subtitleLabel() const { return subtitle_; }
    // Present while the take has two or more chapter marks.
    TakeChaptersButton* chaptersButton() const { return chapters_; }
    TakeCopyRing* copyRing() const { return ring_; }
    KitButton* moreButton() const { return more_; }
    // Present while renaming.
    InlineTextField* renameField() const { return field_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showFacts();
    void showSubtitle();
    // A change of the phone's copies or ledger, while the row shows a phone take's preview.
    void followPhoneTake();
    void endRename();
    void placeMore();

    Recording take_;
    int number_;
    std::function<void()> changed_;
    Services services_;
    TakeFacts facts_;
    RelativeDate dates_;
    Date now_;
    bool hovering_ = false;
    bool renaming_ = false;
    MotionValue hover_;
    TakeThumbnail* thumbnail_;
    QVBoxLayout* texts_;
    KitLabel* title_;
    KitLabel* subtitle_;
    InlineTextField* field_ = nullptr;
    TakeChaptersButton* chapters_ = nullptr;
    TakeCopyRing* ring_;
    KitButton* more_;
};

}  // namespace quillaro
