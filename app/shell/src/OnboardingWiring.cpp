#include "OnboardingWiring.h"

#include <QPointer>

#include "quillaro/core/Celebration.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/SheetBackdrop.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/OnboardingSheet.h"
#include "quillaro/takes/ConfettiBurst.h"

namespace quillaro {

namespace {

// Where the confetti flies from: the top centre of the sheet, 80 points down.
constexpr double burstDrop = 80;

OnboardingView::Inputs inputsOf(CuelineApp& app) {
    OnboardingView::Inputs inputs;
    inputs.session = &app.session();
    inputs.settings = &app.settings();
    inputs.state = &app.onboarding();
    inputs.analytics = &app.analytics();
    inputs.mcp = &app.mcp();
    inputs.timeline = app.timeline();
    const QPointer<CuelineApp> presenter(&app);
    inputs.close = [presenter] {
        if (presenter) presenter->setShowOnboarding(false);
    };
    // Arriving at the last step celebrates the first finished setup ever: the claim and the
    // burst over the sheet go together, so the one celebration is never spent unseen.
    inputs.onReady = [presenter] {
        if (presenter && presenter->settings().claim(Celebration::finishedSetup)) {
            presenter->setSetupBurst(presenter->timeline()->uptime());
        }
    };
    return inputs;
}

// The sheet's confetti, following the entry's burst.
void addBurst(CuelineApp& app, OnboardingSheet& sheet) {
    auto* burst = new ConfettiBurst(app.timeline());
    sheet.setOverlay(burst);
    burst->setOrigin(QPointF(sheet.width() / 2.0, burstDrop));
    burst->setStartedAt(app.setupBurst());
    QObject::connect(&app, &CuelineApp::setupBurstChanged, burst,
                     [burst, stores = QPointer<CuelineApp>(&app)] {
                         if (stores) burst->setStartedAt(stores->setupBurst());
                     });
}

}  // namespace

void presentOnboarding(CuelineApp& app, MainWindow& window) {
    const QPointer<MainWindow> host(&window);
    const QPointer<CuelineApp> stores(&app);
    auto sheet = std::make_shared<QPointer<OnboardingSheet>>();
    QObject::connect(&app, &CuelineApp::showOnboardingChanged, &window, [host, stores, sheet](bool show) {
        if (!host || !stores) return;
        QWidget* body = host->body();
        if (show) {
            if (*sheet) return;
            auto* backdrop = new SheetBackdrop;
            body->setGraphicsEffect(backdrop);
            backdrop->setActive(true);
            *sheet = new OnboardingSheet(inputsOf(*stores), host);
            addBurst(*stores, **sheet);
            (*sheet)->show();
            return;
        }
        if (*sheet) {
            (*sheet)->dismiss();
            (*sheet)->deleteLater();
        }
        if (auto* backdrop = qobject_cast<SheetBackdrop*>(body->graphicsEffect())) {
            backdrop->setActive(false);
            // Once the window has come forward again it draws without the effect.
            stores->timeline()->after(Motion::standard().duration, [body = QPointer<QWidget>(body), backdrop = QPointer<SheetBackdrop>(backdrop)] {
                if (body && backdrop && !backdrop->isActive() && body->graphicsEffect() == backdrop) {
                    body->setGraphicsEffect(nullptr);
                }
            });
        }
    });
}

}  // namespace quillaro
