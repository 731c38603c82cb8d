#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "quillaro/editor/VersionNode.h"

class QScrollArea;

namespace quillaro {

class KitLabel;
class LibraryStore;
class PaneHeader;
class PaneHeaderRaisedButton;
class RestoredBanner;
class Timeline;
class VersionTimeline;

// The editor's history side pane: the open script's saved versions as a time line, newest at the
// top, with Save. It keeps no copy of the history: every change of the store's history, selection
// or current version shows at once. Clicks on the entries become the store's version operations;
// after a restore a banner names the restored version for 3 s (on the store's timeline).
class VersionHistoryPane : public QWidget {
    Q_OBJECT
public:
    explicit VersionHistoryPane(LibraryStore& store, QWidget* parent = nullptr);
    ~VersionHistoryPane() override;

    // The entry of a version of the store's history, as the pane hands it to the time line.
    VersionNode node(const ScriptVersion& version);

    // What the entries ask for.
    void toggleSelection(const ScriptVersion& version);
    void save();
    void rename(const ScriptVersion& version, const std::string& text);
    void restore(const ScriptVersion& version);

    const std::optional<std::string>& restoredLabel() const { return restoredLabel_; }
    PaneHeader* header() const { return header_; }
    PaneHeaderRaisedButton* saveButton() const { return save_; }
    VersionTimeline* timeline() const { return timeline_; }
    QWidget* emptyState() const { return empty_; }
    QScrollArea* scrollArea() const { return scroll_; }
    RestoredBanner* banner() const { return banner_; }

    static constexpr std::chrono::seconds bannerLifetime{3};

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void setRestoredLabel(std::optional<std::string> label);

    QPointer<LibraryStore> store_;
    std::shared_ptr<Timeline> clock_;
    std::optional<std::string> restoredLabel_;
    PaneHeader* header_;
    PaneHeaderRaisedButton* save_;
    QScrollArea* scroll_;
    VersionTimeline* timeline_;
    QWidget* empty_;
    RestoredBanner* banner_;
};

}  // namespace quillaro
