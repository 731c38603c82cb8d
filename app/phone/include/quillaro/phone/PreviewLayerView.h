#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/phone/PhonePreview.h"

namespace quillaro {

// The live picture on black: the preview's newest picture fitted, proportions kept, into a layer
// laid out by PreviewLayerGeometry and turned by minus `rotation`.
class PreviewLayerView : public QWidget {
    Q_OBJECT

public:
    explicit PreviewLayerView(PhonePreview& preview, QWidget* parent = nullptr);

    int rotation() const { return rotation_; }
    // Another value lays the picture out again; the same one does nothing.
    void setRotation(int degrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<PhonePreview> preview_;
    int rotation_ = 0;
};

// The preview's picture at the preview's rotation, as the camera pane's stage shows it.
class PhonePreviewView final : public PreviewLayerView {
    Q_OBJECT

public:
    explicit PhonePreviewView(PhonePreview& preview, QWidget* parent = nullptr);
};

}  // namespace quillaro
