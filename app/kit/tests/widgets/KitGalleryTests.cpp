#include <QTest>

#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/testing/KitGallery.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"

using namespace quillaro;
using namespace quillaro::test;

class KitGalleryTests : public QObject {
    Q_OBJECT
private slots:
    void everyViewTogetherInBothAppearances() {
        std::unique_ptr<QWidget> window(makeKitGallery());
        window->show();
        QTest::qWait(400);  // the toolbar's on state has faded in
        const auto shots = captureLightAndDark(*window, "kit", "gallery");
        // The main area in the window colour, the pane in the sidebar colour.
        for (auto [shot, scheme] : {std::pair{&shots.light, AppAppearanceScheme::light}, std::pair{&shots.dark, AppAppearanceScheme::dark}}) {
            QVERIFY(sameColour(colourAt(*shot, {300, 300}), AppPalette::window.resolved(scheme), 0));
            QVERIFY(sameColour(colourAt(*shot, {890, 590}), AppPalette::sidebar.resolved(scheme), 0));
        }
    }
};

QUILLARO_WIDGET_TEST_MAIN(KitGalleryTests)
#include "KitGalleryTests.moc"
