/*
 * Names the sections and carries the set of open ones to and from a single user defaults key. The
 * pane reads the set when it is built and again before each toggle, then writes the whole of it
 * back.
 */
#include "quillaro/appearance/AppearanceSections.h"

#include <QtGlobal>

#include "quillaro/display/DisplayTexts.h"
#include "quillaro/platform/UserDefaults.h"

namespace quillaro {

// These strings are what is stored, so changing one would lose that section's remembered state.
std::string AppearanceSections::identifier(AppearanceSectionID section) {
    switch (section) {
    case AppearanceSectionID::speech: return "speech";
    case AppearanceSectionID::type: return "type";
    case AppearanceSectionID::colours: return "colours";
    case AppearanceSectionID::layout: break;
    }
    return "layout";
}

QString AppearanceSections::title(AppearanceSectionID section) {
    switch (section) {
    case AppearanceSectionID::speech: return DisplayTexts::speechModelSection();
    case AppearanceSectionID::type: return DisplayTexts::typeSection();
    case AppearanceSectionID::colours: return DisplayTexts::coloursSection();
    case AppearanceSectionID::layout: break;
    }
    return DisplayTexts::layoutSection();
}

const std::set<std::string>& AppearanceSections::defaultOpen() {
    static const std::set<std::string> open{"type", "layout"};
    return open;
}

OpenSections AppearanceSections::read(const UserDefaults& defaults) {
    return OpenSections(defaults.stringValue(key), defaultOpen());
}

void AppearanceSections::write(UserDefaults& defaults, const OpenSections& open) {
    try {
        defaults.set(key, open.stored());
    } catch (const std::exception& e) {
        qWarning("The open appearance sections were not stored: %s", e.what());
    }
}

}  // namespace quillaro
