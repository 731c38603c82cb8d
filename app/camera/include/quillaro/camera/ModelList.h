#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

#include "quillaro/camera/ModelStateTable.h"

namespace quillaro {

class CuelineSession;
class CuelineSettings;
class KitLabel;
class ModelRow;

// The three speech models, each chosen into the settings by a click and downloaded by its
// button, and under them the session's failure while it has one. The states are the host's
// table, which the list reads again from the model folder after each download.
class ModelList : public QWidget {
    Q_OBJECT
public:
    ModelList(CuelineSession& session, CuelineSettings& settings, ModelStateTable& states, QWidget* parent = nullptr);

    const std::vector<ModelRow*>& rows() const { return rows_; }
    KitLabel* failure() const { return failure_; }

private:
    void refresh();
    QCoro::Task<> download(SpeechModel model);

    QPointer<CuelineSession> session_;
    QPointer<CuelineSettings> settings_;
    QPointer<ModelStateTable> states_;
    std::vector<ModelRow*> rows_;
    KitLabel* failure_;
};

}  // namespace quillaro
