#pragma once

namespace quillaro {

// The last paragraph jump made with the keyboard, announced by the canvas's HUD until 1.4 s
// after it. Its time makes every jump a value of its own.
struct ParagraphJump {
    int paragraph = 1;  // jumped to, from 1
    int count = 0;      // paragraphs of the laid-out script
    bool up = false;    // towards the start of the script
    double at = 0;      // seconds on the canvas's timeline

    bool operator==(const ParagraphJump&) const = default;
};

}  // namespace quillaro
