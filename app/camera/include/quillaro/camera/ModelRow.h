#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "quillaro/core/ModelInstallation.h"
#include "quillaro/engine/SpeechModel.h"

class QPushButton;

namespace quillaro {

class SymbolView;

// What a model's row shows for its state.
struct ModelRowLook {
    enum class Control { installed, resume, download };
    Control control;
    QString button;      // "Resume" or "Download"; empty when installed
    QString help;        // the control's help
    QString markHelp;    // the choice mark's help
    bool buttonEnabled;  // not while the session loads a model

    static ModelRowLook of(SpeechModel model, const ModelInstallState& state, bool isSelected, bool isBusy);
};

// One speech model: the choice mark, its title and detail, and its state (a check mark, or a
// button that downloads it or finishes the download). A click anywhere on the row chooses it.
class ModelRow : public QWidget {
    Q_OBJECT
public:
    ModelRow(SpeechModel model, std::function<void()> select, std::function<QCoro::Task<>()> download,
             QWidget* parent = nullptr);

    void display(const ModelInstallState& state, bool isSelected, bool isBusy);

    SpeechModel model() const { return model_; }
    SymbolView* mark() const { return mark_; }
    SymbolView* installedMark() const { return installed_; }
    QPushButton* button() const { return button_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SpeechModel model_;
    std::function<void()> select_;
    std::function<QCoro::Task<>()> download_;
    SymbolView* mark_;
    SymbolView* installed_;
    QPushButton* button_;
};

}  // namespace quillaro
