#include "quillaro/editor/SidePaneRow.h"

#include <QHBoxLayout>

#include <algorithm>

#include "quillaro/display/CuelineSettings.h"

namespace quillaro {

SidePaneRow::SidePaneRow(CuelineSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void SidePaneRow::host(SidePane kind, Make make) {
    // A new maker makes the pane afresh.
    if (auto found = frames_.find(kind); found != frames_.end()) {
        delete found->second;
        frames_.erase(found);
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
        } else {
            delete it->second;
            it = frames_.erase(it);
        }
    }
    const auto widths = SidePanes::fit(hosted, available_);
    for (const auto& [kind, stored] : hosted) {
        if (!frames_.contains(kind)) {
            QWidget* content = makers_[kind]();
            if (!content) continue;
            frames_[kind] = new ResizablePane(widthSetting(settings_, kind), SidePanes::widthRange(kind), content, this);
        }
        frames_[kind]->setShown(widths.at(kind));
    }
    // The layout holds the frames in SidePane order (the map's).
    while (row_->count() > 0) delete row_->takeAt(0);
    for (const auto& [kind, frame] : frames_) {
        row_->addWidget(frame);
        frame->show();
    }
    setVisible(!frames_.empty());
}

}  // namespace quillaro
