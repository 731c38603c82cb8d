#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "quillaro/editor/VersionNode.h"
#include "quillaro/kit/Motion.h"

namespace quillaro {

class InlineTextField;
class RestoreConfirmation;
class RevealBox;
class SmallButton;
class Timeline;

// The history's entries as one painted column, newest at the top: a dot on a rail and a card
// with the label, the "Current" badge and the meta line. Only the entries in view are painted;
// an entry gets real controls only while it needs them (the label editor while renaming, the
// action row while selected, the confirmation while it is open). A click on a card counts once
// the double-click interval has passed on the timeline without a second one; a double click
// opens the label editor instead.
class VersionTimeline : public QWidget {
    Q_OBJECT
public:
    explicit VersionTimeline(std::shared_ptr<Timeline> timeline, QWidget* parent = nullptr);
    ~VersionTimeline() override;

    // The pane's nodes, newest first. An entry keeps its own state while its version's id stays
    // in the list; after the first list, new entries slide in from the top and gone ones fade.
    void setNodes(std::vector<VersionNode> nodes);
    // The entries shown, in order (not those fading out).
    std::vector<const VersionNode*> nodes() const;
    const VersionNode* node(const std::string& id) const;

    // Where an entry's parts are, in this view's coordinates; empty for an unknown id.
    QRect cardRect(const std::string& id) const;
    QRect labelRect(const std::string& id) const;
    QRect badgeRect(const std::string& id) const;
    QPointF dotCentre(const std::string& id) const;
    double dotScale(const std::string& id) const;
    // An entry's controls while it has them.
    InlineTextField* renameField(const std::string& id) const;
    SmallButton* restoreButton(const std::string& id) const;
    SmallButton* trashButton(const std::string& id) const;
    RestoreConfirmation* confirmation(const std::string& id) const;
    RevealBox* actionRow(const std::string& id) const;
    RevealBox* confirmationBox(const std::string& id) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

    static constexpr int railWidth = 14;
    static constexpr int railGap = 10;
    static constexpr double dotSize = 11;
    static constexpr double dotTop = 12;
    static constexpr int cardPadX = 10;
    static constexpr int cardPadY = 8;
    static constexpr int cardSpacing = 6;
    static constexpr double cardRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Entry;
    struct Motions;

    Entry* find(const std::string& id) const;
    Motions& motions(Entry& entry);
    // Heights and places of the entries at the view's width, and the controls put there.
    void relayout();
    double cardHeight(const Entry& entry, int width) const;
    int metaHeight(const QString& meta, int width) const;
    Entry* cardAt(QPoint point) const;
    // Gives the entry the controls its state needs and starts their motions.
    void follow(Entry& entry, const VersionNode& before);
    // With no token the controls come and go at once.
    void ensureControls(Entry& entry, const MotionToken* token);
    void openRenaming(Entry& entry);
    void setHovered(Entry* entry);
    void dropLeft();
    void paintEntry(QPainter& painter, Entry& entry);

    std::shared_ptr<Timeline> timeline_;
    std::vector<std::unique_ptr<Entry>> entries_;
    bool populated_ = false;
    int laidOutHeight_ = -1;
    mutable std::unordered_map<QString, int> metaHeights_;
    mutable int metaHeightsWidth_ = -1;
    std::string hovered_;
    std::optional<std::string> pressed_;
    bool swallowRelease_ = false;
    std::uint64_t clicks_ = 0;
    // The click of each entry that still waits for the double-click interval.
    std::unordered_map<std::string, std::uint64_t> pendingClicks_;
};

}  // namespace quillaro
