#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

#include "quillaro/kit/FormSection.h"
#include "quillaro/phone/PhonePairingContent.h"

class QPushButton;

namespace quillaro {

class PhoneLink;

// The section of the iPhone tab that pairs this computer with an iPhone: one layout at a time,
// chosen by the store's pairing state, its rows the section's own. It keeps no state: every
// change of `pairing` or `pairable` lays it out anew from phonePairingContent(). While the code
// shows, Return and Enter press "Codes Match", as a default button would in a dialog.
class PhonePairingSection : public FormSection {
    Q_OBJECT
public:
    PhonePairingSection(PhoneLink& phone, const QString& header, QWidget* parent = nullptr);

    const PhonePairingContent& content() const { return content_; }
    // The row widgets now shown, top to bottom.
    const std::vector<QWidget*>& rows() const { return rows_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void lay(const pairingContent::List& list);
    void lay(const pairingContent::Progress& progress);
    void lay(const pairingContent::Code& code);
    void lay(const pairingContent::Result& result);
    void add(QWidget* row);
    void pairWith(std::size_t index);
    void decide(bool accepted);
    void dismiss();

    QPointer<PhoneLink> phone_;
    PhonePairingContent content_;
    std::vector<QWidget*> rows_;
};

}  // namespace quillaro
