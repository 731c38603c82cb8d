#pragma once

#include <QPointer>
#include <QWidget>

#include "quillaro/shell/ConsentBox.h"

namespace quillaro {

class Analytics;

// The last step: three tips and the usage-analytics consent, which starts or stops the client
// the moment it changes.
class ReadyStep : public QWidget {
    Q_OBJECT
public:
    explicit ReadyStep(Analytics& analytics, QWidget* parent = nullptr);

    QCheckBox* consent() const { return consent_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showConsent();

    QPointer<Analytics> analytics_;
    ConsentBox* consent_;
};

}  // namespace quillaro
