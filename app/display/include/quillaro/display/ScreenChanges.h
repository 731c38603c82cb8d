#pragma once

#include <QObject>

class QScreen;

namespace quillaro {

// The screen configuration's changes (a screen added or removed, a screen's geometry or work
// area changed, another primary) told once per turn of the event loop, however many came in it.
class ScreenChanges : public QObject {
    Q_OBJECT

public:
    explicit ScreenChanges(QObject* parent = nullptr);

signals:
    void screensChanged();

private:
    void watch(QScreen* screen);
    void changed();

    bool pending_ = false;
};

}  // namespace quillaro
