#pragma once

#include <QFontMetrics>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "quillaro/kit/MotionValue.h"
#include "quillaro/library/ScriptLibrary.h"

namespace quillaro {

class KitButton;
class LibraryStore;
class Timeline;

// The capsule at the bottom of the sidebar that names the item just moved to the Trash and
// offers Undo. It shows exactly the store's last deletion and clears it after its lifetime,
// with one wait on the timeline per deletion: a newer deletion or an Undo makes the older wait
// do nothing.
class DeletionToast : public QWidget {
    Q_OBJECT
public:
    DeletionToast(LibraryStore& store, std::chrono::milliseconds lifetime, std::shared_ptr<Timeline> timeline,
                  QWidget* parent = nullptr);

    // "“Name” moved to the Trash".
    static QString text(const Deletion& deletion);
    // That text in at most `width`: the name shortened in its middle first, so that what
    // happened to it stays readable.
    static QString fitted(const QString& name, const QFontMetrics& metrics, int width);
    // The deletion shown, none while the toast is away (or leaving).
    const std::optional<Deletion>& shown() const { return shown_; }
    KitButton* undoButton() const { return undo_; }
    // 0 away, 1 fully in.
    double presence() const { return presence_.value(); }
    // The capsule's rectangle when fully in.
    QRect capsule() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    int fullHeight() const;
    void place();

    LibraryStore& store_;
    std::chrono::milliseconds lifetime_;
    std::shared_ptr<Timeline> timeline_;
    std::optional<Deletion> shown_;
    QString shownName_;
    std::uint64_t generation_ = 0;
    MotionValue presence_;
    KitButton* undo_;
};

}  // namespace quillaro
