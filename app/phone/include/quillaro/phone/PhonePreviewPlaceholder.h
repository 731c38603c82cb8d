#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/phone/PhoneCameraControl.h"

class QLabel;

namespace quillaro {

// The phone's stage before its picture shows: on black, the phone mark, the paired phone's name
// and what the computer waits for or the format the phone records in.
class PhonePreviewPlaceholder final : public QWidget {
    Q_OBJECT

public:
    explicit PhonePreviewPlaceholder(PhoneCameraControl& phone, QWidget* parent = nullptr);

    QString name() const;
    QString status() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<PhoneCameraControl> phone_;
    QLabel* name_;
    QLabel* status_;
};

}  // namespace quillaro
