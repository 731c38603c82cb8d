#include "OnboardingWiring.h"

#include <QPointer>

#include "quillaro/engine/Timeline.h"
#include "quillaro/kit/SheetBackdrop.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/OnboardingSheet.h"

namespace quillaro {

namespace {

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
    return inputs;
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
            (*sheet)->setAttribute(Qt::WA_DeleteOnClose);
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
