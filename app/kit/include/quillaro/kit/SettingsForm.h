#pragma once

#include <QWidget>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitLabel.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quillaro {

class FormSection;
class SwitchRow;

// One tab of the settings window: grouped sections in a column exactly 460 wide, as tall as its
// content needs at that width and never stretched, so the window can take its size.
class SettingsForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int formWidth = 460;

    explicit SettingsForm(QWidget* parent = nullptr);

    // Sections and lines, top to bottom.
    void addSection(FormSection* section);
    void addLine(QWidget* line);

    // Its fixed size: what the window takes, not what the rows would like.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();

    QVBoxLayout* column_;
};

// A line of explanation under a control or at the foot of a section: the caption size, wrapped
// over as many lines as it needs, in the secondary colour unless told otherwise.
class FormCaption : public KitLabel {
    Q_OBJECT
public:
    explicit FormCaption(const QString& text, DynamicColour colour = AppPalette::secondary, QWidget* parent = nullptr);
    FormCaption(const QString& text, FixedColour colour, QWidget* parent = nullptr);
};

// A labelled row of a form: its title (and, under it, a wrapping caption when given) at the
// leading edge, the content at the trailing edge, centred on each other. Content whose width
// policy expands takes all the room the title leaves (all of the row without a title).
class LabeledRow : public QWidget {
    Q_OBJECT
public:
    LabeledRow(const QString& title, QWidget* content, const QString& caption = {}, QWidget* parent = nullptr);

    KitLabel* title() const { return title_; }
    FormCaption* caption() const { return caption_; }
    QWidget* content() const { return content_; }

private:
    KitLabel* title_;
    FormCaption* caption_ = nullptr;
    QWidget* content_;
};

// A switch of a form with the line that explains it right under it, as one row.
class FormSwitch : public QWidget {
    Q_OBJECT
public:
    FormSwitch(const QString& title, const QString& caption, bool isOn, std::function<void(bool)> setOn,
               std::optional<QString> help = std::nullopt, QWidget* parent = nullptr);

    SwitchRow* row() const { return row_; }
    FormCaption* caption() const { return caption_; }

private:
    SwitchRow* row_;
    FormCaption* caption_;
};

}  // namespace quillaro
