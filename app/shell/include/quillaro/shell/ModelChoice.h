#pragma once

#include <QPointer>

#include "quillaro/engine/SpeechModel.h"
#include "quillaro/kit/KitButton.h"

namespace quillaro {

class CuelineSettings;

// One speech model on the model step, spanning the row: a radio mark, the model's title (marked
// recommended where it is) over its detail, on a rounded card tinted while it is the chosen
// model. Pressing it only chooses the model.
class ModelChoice : public KitButton {
    Q_OBJECT
public:
    ModelChoice(SpeechModel model, bool recommended, CuelineSettings& settings, QWidget* parent = nullptr);

    SpeechModel model() const { return model_; }
    bool isChosen() const;
    QString title() const;
    QString detail() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SpeechModel model_;
    bool recommended_;
    QPointer<CuelineSettings> settings_;
};

}  // namespace quillaro
