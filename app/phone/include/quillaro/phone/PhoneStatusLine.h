#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/phone/PhoneCameraControl.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhonePreview.h"
#include "quillaro/phone/PhoneStatusContent.h"

class QVBoxLayout;

namespace quillaro {

class KitLabel;

// The phone camera rows' status: a dot, green when the phone can take, and the status; the
// picture timing, the furthest copy and the phone's warnings below, each on its own line.
class PhoneStatusLine final : public QWidget {
    Q_OBJECT

public:
    PhoneStatusLine(PhoneCameraControl& phone, PhoneLink& link, PhonePreview& preview, QWidget* parent = nullptr);

    const PhoneStatusContent& content() const { return content_; }

private:
    void refresh();

    QPointer<PhoneCameraControl> phone_;
    QPointer<PhoneLink> link_;
    QPointer<PhonePreview> preview_;
    PhoneStatusContent content_;
    QWidget* dot_;
    KitLabel* status_;
    KitLabel* picture_;
    KitLabel* copy_;
    QVBoxLayout* warnings_;
};

}  // namespace quillaro
