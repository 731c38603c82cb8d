#pragma once

#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>

namespace quillaro {

class StepHeader;
class Timeline;

// The reading card of the welcome step: the words on black, each coloured by whether it was
// read, is being read or lies ahead.
class WelcomeCard : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeCard(QStringList words, QWidget* parent = nullptr);

    const QStringList& words() const { return words_; }
    int spoken() const { return spoken_; }
    void setSpoken(int spoken);
    // The colour of the word at a position as it is drawn now.
    QColor wordColour(int position) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut() const;

    QStringList words_;
    int spoken_ = 0;
    mutable QTextDocument document_;
};

// The first step: the application's icon, what it does, and a sentence lit word by word the way
// the cue display marks what it hears, from the first word each time the step is shown.
class WelcomeStep : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds firstWait{400};
    static constexpr std::chrono::milliseconds wordWait{170};

    WelcomeStep(QStringList words, std::shared_ptr<Timeline> timeline, QWidget* parent = nullptr);

    WelcomeCard* card() const { return card_; }
    StepHeader* header() const { return header_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void light(std::uint64_t run);

    std::shared_ptr<Timeline> timeline_;
    StepHeader* header_;
    WelcomeCard* card_;
    std::uint64_t run_ = 0;
};

}  // namespace quillaro
