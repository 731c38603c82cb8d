/*
 * Keeps a row of resizable side panes in step with the list of open panes and the width on hand.
 * host(), setOpen() and setAvailable() store their input and call layOut(), which slides out
 * frames no longer wanted, makes missing ones, then fits and orders them. frames_ holds the panes
 * that stay and leaving_ those still sliding out, which keep their place and width until they are
 * done. A frame that changes width reports back through followFrame(), so that the page around the
 * row moves with it.
 */
#include "quillaro/editor/SidePaneRow.h"

#include <QHBoxLayout>
#include <QTimer>

#include <algorithm>

#include "quillaro/display/CuelineSettings.h"

namespace quillaro {

SidePaneRow::SidePaneRow(CuelineSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// The old frame must leave frames_ before layOut(), which skips kinds that already have one. If
// the kind is open, its new pane shows at once.
void SidePaneRow::host(SidePane kind, Make make) {
    // A new maker makes the pane afresh.
    if (auto found = frames_.find(kind); found != frames_.end()) {
        delete found->second;
        frames_.erase(found);
        order();
    }
    makers_[kind] = std::move(make);
    layOut();
}

void SidePaneRow::setOpen(std::vector<std::pair<SidePane, double>> open) {
    open_ = std::move(open);
    layOut();
}

void SidePaneRow::setAvailable(double width) {
    if (width == available_) return;
    available_ = width;
    layOut();
}

std::vector<SidePane> SidePaneRow::shown() const {
    std::vector<SidePane> kinds;
    for (const auto& [kind, frame] : frames_) kinds.push_back(kind);
    return kinds;
}

ResizablePane* SidePaneRow::frame(SidePane kind) const {
    const auto found = frames_.find(kind);
    return found == frames_.end() ? nullptr : found->second;
}

QWidget* SidePaneRow::content(SidePane kind) const {
    ResizablePane* pane = frame(kind);
    return pane ? pane->content() : nullptr;
}

ResizablePane::Width SidePaneRow::widthSetting(CuelineSettings& s, SidePane kind) {
    using Get = double (CuelineSettings::*)() const;
    using Set = void (CuelineSettings::*)(double);
    // The inner lambdas refer to the settings object itself, not to the parameter, so they still
    // work after the return. The settings must outlive the frames that use them.
    const auto bind = [&s](Get get, Set set) {
        return ResizablePane::Width{[&s, get] { return (s.*get)(); }, [&s, set](double w) { (s.*set)(w); }};
    };
    switch (kind) {
        case SidePane::ai: return bind(&CuelineSettings::aiWidth, &CuelineSettings::setAiWidth);
        case SidePane::version: return bind(&CuelineSettings::versionWidth, &CuelineSettings::setVersionWidth);
        case SidePane::camera: return bind(&CuelineSettings::cameraWidth, &CuelineSettings::setCameraWidth);
        case SidePane::sound: return bind(&CuelineSettings::soundWidth, &CuelineSettings::setSoundWidth);
        case SidePane::history: return bind(&CuelineSettings::historyWidth, &CuelineSettings::setHistoryWidth);
        case SidePane::appearance:
            return bind(&CuelineSettings::appearanceWidth, &CuelineSettings::setAppearanceWidth);
    }
    return {};
}

void SidePaneRow::layOut() {
    std::vector<std::pair<SidePane, double>> hosted;
    for (const auto& pane : open_)
        if (makers_.contains(pane.first)) hosted.push_back(pane);

    for (auto it = frames_.begin(); it != frames_.end();) {
        const bool stays = std::any_of(hosted.begin(), hosted.end(), [&](const auto& p) { return p.first == it->first; });
        if (stays) {
            ++it;
            continue;
        }
        QPointer<ResizablePane> frame = it->second;
        // Listed before slideOut() starts, so that the finish callback finds the entry to erase. A
        // kind opened again meanwhile gets a new frame, and both stand in the row until the old
        // one is gone.
        leaving_.emplace_back(it->first, frame);
        frame->slideOut([this, frame] {
            std::erase_if(leaving_, [&](const auto& p) { return p.second == frame; });
            // Not from inside its own animation's step.
            QTimer::singleShot(0, this, [frame] { delete frame.data(); });
            setVisible(!frames_.empty() || !leaving_.empty());
        });
        it = frames_.erase(it);
    }
    const double strips = double(ResizablePane::handleWidth * hosted.size());
    // The signal goes out before the new frames are made, so a listener sees the new minimum but
    // not yet the new panes.
    if (const double minimum = SidePanes::minimumRow(hosted) + strips; minimum != minimumRow_) {
        minimumRow_ = minimum;
        emit minimumRowChanged();
    }
    for (const auto& [kind, stored] : hosted) {
        if (frames_.contains(kind)) continue;
        QWidget* content = makers_[kind]();
        // A maker may return null; the kind then stays without a frame and is tried again at the
        // next layOut().
        if (!content) continue;
        frames_[kind] = new ResizablePane(widthSetting(settings_, kind), SidePanes::widthRange(kind), content, this);
        ResizablePane* frame = frames_[kind];
        connect(frame, &ResizablePane::widthChanged, this, [this, frame] { followFrame(frame); });
        frame->slideIn();
    }
    hosted_ = std::move(hosted);
    fitWidths();
    order();
    relayColumn();
}

void SidePaneRow::fitWidths() {
    // Each frame's strip comes on top of its pane's width, and panes on their way out keep the
    // room they still take.
    double taken = double(ResizablePane::handleWidth * hosted_.size());
    for (const auto& [kind, frame] : leaving_)
        if (frame) taken += frame->width();
    // With 1000 available, two panes hosted and a leaving one still 100 wide, fit() gets 900 less
    // two handle strips. Its result has an entry for each hosted kind, so at() below finds it even
    // where the maker gave no frame.
    const auto widths = SidePanes::fit(hosted_, available_ - taken);
    for (const auto& [kind, stored] : hosted_)
        if (frames_.contains(kind)) frames_[kind]->setShown(widths.at(kind));
}

bool SidePaneRow::isMoving() const {
    for (const auto& [kind, frame] : frames_)
        if (frame->isMoving()) return true;
    // A leaving frame counts as moving for as long as it exists.
    for (const auto& [kind, frame] : leaving_)
        if (frame) return true;
    return false;
}

void SidePaneRow::followFrame(const ResizablePane* frame) {
    // While a pane narrows on its way out the others take its room step by step, never more
    // than the row has.
    if (std::any_of(leaving_.begin(), leaving_.end(), [&](const auto& p) { return p.second == frame; }))
        fitWidths();
    relayColumn();
}

void SidePaneRow::relayColumn() {
    // New widths move the neighbours and the page in the same step, not a layout pass later: in
    // between they would be drawn over each other.
    updateGeometry();
    if (QWidget* column = parentWidget(); column && column->layout()) column->layout()->activate();
}

// Deleting what takeAt() returns frees the layout item and not the widget, so the row can be
// emptied and filled again with the same frames.
void SidePaneRow::order() {
    // The layout holds the frames, leaving ones too, in SidePane order.
    std::vector<std::pair<SidePane, ResizablePane*>> all(frames_.begin(), frames_.end());
    for (const auto& [kind, frame] : leaving_)
        if (frame) all.emplace_back(kind, frame.data());
    // Frames that stay were added first, and the stable sort keeps them ahead of a leaving frame
    // of the same kind.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    while (row_->count() > 0) delete row_->takeAt(0);
    for (const auto& [kind, frame] : all) {
        row_->addWidget(frame);
        frame->show();
    }
    setVisible(!all.empty());
}

}  // namespace quillaro
