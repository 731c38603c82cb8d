#pragma once

#include <QWidget>

#include "quillaro/link/TransferProgress.h"

namespace quillaro {

// The small ring that fills as a phone take's file is copied to this computer; its tooltip tells
// the percentage and, once a rate is known, about how long is left.
class PhoneCopyIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int size = 16;

    explicit PhoneCopyIndicator(TransferProgress progress, QWidget* parent = nullptr);

    void setProgress(TransferProgress progress);
    const TransferProgress& progress() const { return progress_; }
    // "Copying from iPhone · 42% · about 17s left", without the time while it is not known.
    static QString help(const TransferProgress& progress);

    QSize sizeHint() const override { return {size, size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TransferProgress progress_;
};

}  // namespace quillaro
