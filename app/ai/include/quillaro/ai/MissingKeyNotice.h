#pragma once

#include <QWidget>

#include <functional>

namespace quillaro {

class InkLinkButton;
class KitLabel;

// Asks for an OpenAI key, with a link that opens the settings window (on no tab of its own).
class MissingKeyNotice : public QWidget {
    Q_OBJECT
public:
    explicit MissingKeyNotice(std::function<void()> openSettings, QWidget* parent = nullptr);

    KitLabel* message() const { return message_; }
    InkLinkButton* link() const { return link_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* message_;
    InkLinkButton* link_;
};

}  // namespace quillaro
