#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "quillaro/kit/MotionValue.h"

class QWidget;

namespace quillaro {

class Timeline;

// An animated value for a view whose value may change right after it comes on screen, which
// should not animate then: changes apply at once until the view has been shown for 0.4 s, and
// animate with the token afterwards, for as long as the view lives.
class SettledMotion : public QObject {
    Q_OBJECT
public:
    SettledMotion(QWidget* owner, double initial = 0, std::shared_ptr<Timeline> timeline = nullptr);

    static constexpr std::chrono::milliseconds settleTime{400};

    bool settled() const { return settled_; }
    const MotionValue& motion() const { return value_; }
    double value() const { return value_.value(); }
    void animate(double target, const MotionToken& token);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startSettling();

    std::shared_ptr<Timeline> timeline_;
    MotionValue value_;
    bool settled_ = false;
    bool settling_ = false;
};

}  // namespace quillaro
