#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <filesystem>

#include "quillaro/kit/IconTable.h"
#include "quillaro/kit/MotionValue.h"

namespace quillaro {

// The small picture at the start of a take row: the take's first frame on a plate, or a symbol
// while there is none ("waveform" for a sound take, "play.fill" for the rest). The frame is
// decoded off the main thread when the thumbnail shows and whenever its file changes; the old
// picture stays until the new one is in, and a take that cannot be decoded keeps the symbol.
class TakeThumbnail : public QWidget {
    Q_OBJECT
public:
    // Three times the row's 44 by 28 points.
    static constexpr QSize maximumSize{132, 84};
    static constexpr QSize rowSize{44, 28};

    explicit TakeThumbnail(std::filesystem::path url, QWidget* parent = nullptr);

    void setUrl(std::filesystem::path url);
    // Decodes the frame again: another file has taken the same path.
    void reload();
    // The plate's corners: 5 points in a row, rounder on a card.
    void setCornerRadius(double radius);
    const std::filesystem::path& url() const { return url_; }
    // Null while there is no frame.
    QImage frame() const { return hasFrame_ ? frame_ : QImage(); }
    bool isLoading() const { return loading_; }
    Symbol symbol() const;
    // 0 the symbol, 1 the picture.
    double presence() const { return presence_.value(); }

    // The picture at time zero, upright as the movie's display matrix turns it, fitted within
    // maximumSize; null for a sound file, an unreadable or unfinished movie, a missing file.
    static QImage firstFrame(const std::filesystem::path& file);

    QSize sizeHint() const override { return rowSize; }

signals:
    // A load ended, with a picture or without.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    std::filesystem::path url_;
    std::filesystem::path loadedFor_;
    double radius_ = 5;
    bool started_ = false;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    bool hasFrame_ = false;
    // The picture drawn, kept while it fades out.
    QImage frame_;
    MotionValue presence_;
};

}  // namespace quillaro
