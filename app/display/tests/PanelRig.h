#pragma once

// The controller panel's card on the canvas rig's real settings and session (its recogniser the
// engine tests' fake, so that practice really follows), a take status the test moves, and a
// timeline and a wall clock moved by hand together.

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include "CanvasRig.h"
#include "FakeSpeech.h"
#include "quillaro/core/LineBreaker.h"
#include "quillaro/display/ControllerPanelView.h"

namespace quillaro::test {

// A speech about the year, in three chapters.
inline const char* const panelScript =
    "# Opening\n"
    "Good evening, and thank you all for coming tonight. We have waited a long time for this.\n\n"
    "# The year ahead\n"
    "Last spring we set out to build something that people would actually use every day.\n\n"
    "# Closing\n"
    "There is still a great deal of work ahead of us, and I am glad we do it together.\n";

struct PanelRig {
    FakeSpeech speech;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    CanvasRig rig{panelScript, [this](CuelineSession::Services& s) { s.makeEngine = speech.factory(); }};
    std::vector<std::filesystem::path> revealed;
    std::unique_ptr<ControllerPanelView> view;

    PanelRig() {
        rig.session.load(panelScript);
        layOut();
        view = make();
    }
    // As the cue display does: it lays the script out and hands the session its lines.
    void layOut() {
        rig.session.setDisplayLines(LineBreaker(900, [](const std::string& s) { return 24.0 * double(s.size()); })
                                        .lines(rig.session.script()));
    }
    std::unique_ptr<ControllerPanelView> make() {
        ControllerPanelView::Services services{rig.timeline, clock,
                                               [this](const std::filesystem::path& file) { revealed.push_back(file); }};
        return std::make_unique<ControllerPanelView>(rig.session, rig.take, rig.settings,
                                                     PanelActions{&rig.session, &rig.take, &rig.settings, {}}, services);
    }
    CuelineSession& session() { return rig.session; }
    FakeTakeStatus& take() { return rig.take; }
    // The wall clock first: the timeline's wake-ups read it.
    void advance(double seconds) {
        clock->advanceSeconds(seconds);
        rig.timeline->advanceSeconds(seconds);
        QCoreApplication::processEvents();
    }
    void practise() {
        QCoro::waitFor(rig.session.start());
        rig.take.practise();
    }
    void record() {
        rig.take.setPhase(take_phase::Running{});
        rig.take.setStarted(clock->wallNow());
    }
    // The session reads one chapter, as a take of that chapter does.
    void focus(std::optional<int> chapter) {
        rig.session.focus(chapter);
        layOut();
    }
};

}  // namespace quillaro::test
