/*
 * Drives the colour controls as a user would, with clicks, menu actions and dialog entries, and
 * checks both what the widgets show and what the settings hold. The tests each build a fresh
 * `Controls`, so no setting or preset passes from one to the next. Changes run both ways: a click
 * on the view lands in `CuelineSettings`, and a change made on the settings shows in the view. The
 * one thing shared by the whole run is the colour well's choice of dialog, set once before the
 * first test.
 */
#include <QColorDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "quillaro/display/ColourControls.h"
#include "quillaro/display/ColourWell.h"
#include "quillaro/display/CuelineSettings.h"
#include "quillaro/display/PresetNameDialog.h"
#include "quillaro/display/ThemeChips.h"
#include "quillaro/kit/AppPalette.h"
#include "quillaro/kit/KitButton.h"
#include "quillaro/kit/OverlayRow.h"
#include "quillaro/kit/SmallButton.h"
#include "quillaro/kit/testing/Screenshots.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/platform/UserDefaults.h"

using namespace quillaro;
using namespace quillaro::test;

namespace {

// The colour controls on real settings in a scratch folder; `relaunch` reads them again from the
// file, as the next launch does.
struct Controls {
    // Declared first so that it is destroyed last: the view, the settings and the defaults all go
    // before the folder that holds their file.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<CuelineSettings> settings;
    std::unique_ptr<ColourControls> view;

    Controls() { relaunch(); }
    // Takes the old set down from the top, because the view refers to the settings and the
    // settings to the defaults. The flush comes before the new `UserDefaults` is made, so that
    // changes still held in memory are in the file it reads. On the first call, from the
    // constructor, there are no settings yet and the flush is skipped.
    void relaunch() {
        view.reset();
        if (settings) settings->flush();
        settings.reset();
        defaults = std::make_unique<UserDefaults>(folder.path().toStdString() + "/config",
                                                  std::string(UserDefaults::standardDomain));
        settings = std::make_unique<CuelineSettings>(*defaults);
        view = std::make_unique<ColourControls>(*settings);
        // The view has to be shown: `isVisible()` is false for a child of a hidden parent, so the
        // tests of the custom rows would prove nothing otherwise.
        view->resize(300, view->sizeHint().height());
        view->show();
    }
    QString label() const { return view->presetsButton()->text(); }
    // The menu's top items as shown: the title, and "✓" before a checked one.
    QStringList menu() const {
        // Stops at the first separator, which leaves out the Rename and Delete submenus beneath
        // it. The check mark is read from the action having an icon, not from `isChecked()`. With
        // no presets the list holds just the "Nothing saved yet" item.
        QStringList out;
        for (const auto* action : view->presetsMenu()->actions()) {
            if (action->isSeparator()) break;
            out << (action->icon().isNull() ? "" : "✓") + action->text();
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : settings->colourPresets()) out.push_back(p.name);
        return out;
    }
    // Goes through the naming dialog rather than calling the settings, so that tidying, uniqueness
    // and the refusal of blank names are tested on the path a user takes. It relies on
    // `startNaming` returning while the dialog is still open.
    void save(const QString& name) {
        view->startNaming();
        auto* dialog = view->namingDialog();
        dialog->field()->setText(name);
        dialog->confirm()->click();
    }
};

}  // namespace

class ColourControlsTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this by its name, once, before the first test. The setting is static, so it
    // holds for the wells of each `Controls` built later; the marker test needs `dialog()` to give
    // it a `QColorDialog` it can set a colour on.
    void initTestCase() { ColourWell::useOwnDialog(true); }

    void withTheThemesColoursTheWellsShowTheThemeAndTheCustomRowsHide() {
        Controls c;
        QVERIFY(!c.view->customRow()->isVisible());
        QVERIFY(!c.view->customNote()->isVisible());
        QVERIFY(!c.view->automaticButton()->isVisible());
        // With nothing customised, a palette built from the theme alone must give the same three
        // colours as the wells. The comparison over the chips also proves that no second chip
        // stays selected after a change of theme.
        for (const auto theme : allCases<CuelineTheme>()) {
            c.settings->setTheme(theme);
            const CuelinePalette palette(theme);
            QCOMPARE(c.view->textWell()->colour(), palette.upcoming);
            QCOMPARE(c.view->highlightWell()->colour(), palette.current);
            QCOMPARE(c.view->markerWell()->colour(), palette.marker);
            for (auto* chip : c.view->themes()->chips()) QCOMPARE(chip->isSelected(), chip->theme() == theme);
        }
        QCOMPARE(c.view->themes()->chips()[1]->accessibleName(), QStringLiteral("Paper theme"));
        // The opposite direction: a click on the third chip has to reach the settings.
        c.view->themes()->chips()[2]->click();
        QCOMPARE(c.settings->theme(), CuelineTheme::amber);
    }

    void aPickedColourIsStoredAndBringsTheCustomRowsAndAuto() {
        Controls c;
        c.view->markerWell()->click();
        QColorDialog* dialog = c.view->markerWell()->dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->testOption(QColorDialog::ShowAlphaChannel));
        // The colour is stored as soon as it changes in the dialog, with no OK pressed. In hex, 10
        // is 0A, 200 is C8, 30 is 1E and the alpha of 128 is 80, which comes last.
        dialog->setCurrentColor(QColor(10, 200, 30, 128));
        QCOMPARE(c.settings->markerColor()->hex(), std::string("#0AC81E80"));
        QVERIFY(c.view->automaticButton()->isVisible());
        QVERIFY(c.view->customRow()->isVisible());
        QVERIFY(c.view->customNote()->isVisible());
        dialog->close();

        c.view->automaticButton()->click();  // Auto: the marker is automatic again
        QVERIFY(!c.settings->markerColor());
        QVERIFY(!c.view->automaticButton()->isVisible());
        QCOMPARE(c.view->markerWell()->colour(), c.settings->palette().marker);

        // All three are set, so that one click on the match button has to clear each of them
        // before `hasCustomColours()` turns false.
        c.settings->setTextColor(RGBA(1, 0, 0, 1));
        c.settings->setHighlightColor(RGBA(0, 1, 0, 1));
        c.settings->setMarkerColor(RGBA(0, 0, 1, 1));
        c.view->matchButton()->click();  // Match preset: all three at once
        QVERIFY(!c.settings->hasCustomColours());
        QVERIFY(!c.view->customRow()->isVisible());
    }

    void savingTheThemesColoursThenApplyingThemShowsTheirNameAndCheckmark() {
        Controls c;
        QCOMPARE(c.menu(), QStringList{"Nothing saved yet"});
        c.save("Studio warm");
        const auto& saved = c.settings->colourPresets().at(0);
        // No custom colour was set, so the preset takes its text and highlight from the theme's
        // palette. The marker stays empty: automatic is saved as automatic, not as the colour it
        // happens to have now.
        QCOMPARE(saved.text, *rgbaFrom(c.settings->palette().upcoming));
        QCOMPARE(saved.highlight, *rgbaFrom(c.settings->palette().current));
        QVERIFY(!saved.marker);
        // Still the theme's own colours, so nothing matches yet.
        QCOMPARE(c.label(), QStringLiteral("Choose…"));
        QCOMPARE(c.menu(), QStringList{"Studio warm"});
        // Applying makes the same colours custom ones, and just then does the preset count as the
        // current choice, in the button's label and in the menu alike.
        c.view->apply(saved);
        QCOMPARE(c.label(), QStringLiteral("Studio warm"));
        QCOMPARE(c.menu(), QStringList{"✓Studio warm"});
    }

    void namesAreTidiedAndMadeUniqueAndBlankNamesSaveNothing() {
        Controls c;
        c.save("Studio warm");
        c.save("Studio warm");
        c.save("  Studio   warm ");
        c.save("   ");
        c.save(QString(50, 'x'));
        // The second save clashes and gets " 2". The third is trimmed and its inner spaces are
        // reduced to one before the comparison, so it clashes as well and gets " 3". The blank
        // name adds nothing, and 50 letters are cut to 40.
        QCOMPARE(c.names(), (std::vector<std::string>{"Studio warm", "Studio warm 2", "Studio warm 3", std::string(40, 'x')}));

        c.view->startNaming();  // Cancel saves nothing
        c.view->namingDialog()->field()->setText("Evening");
        c.view->namingDialog()->cancel()->click();
        QCOMPARE(c.names().size(), std::size_t(4));
        c.view->startNaming();  // and each dialog starts empty
        QCOMPARE(c.view->namingDialog()->field()->text(), QString());
        QCOMPARE(c.view->namingDialog()->windowTitle(), QStringLiteral("Name these colours"));
        QCOMPARE(c.view->namingDialog()->field()->placeholderText(), QStringLiteral("Studio warm"));
        c.view->namingDialog()->cancel()->click();
    }

    void renamingAndDeletingGoThroughTheMenu() {
        Controls c;
        c.save("Studio warm");
        c.save("Cool");
        QMenu* menu = c.view->presetsMenu();
        // With two presets the menu is preset, preset, divider, Rename, Delete, so index 3 is
        // Rename. With one preset everything moves up a place and index 3 is Delete, as used
        // further down.
        QMenu* rename = menu->actions()[3]->menu();
        rename->actions()[1]->trigger();  // Cool
        QVERIFY(c.view->renaming());
        auto* dialog = c.view->renameDialog();
        QCOMPARE(dialog->field()->text(), QStringLiteral("Cool"));
        QCOMPARE(dialog->field()->placeholderText(), QStringLiteral("Name"));
        dialog->field()->setText("Studio warm");
        dialog->confirm()->click();
        // Renaming follows the same uniqueness rule as saving: "Studio warm" is taken by the other
        // preset, so Cool becomes "Studio warm 2".
        QCOMPARE(c.names(), (std::vector<std::string>{"Studio warm", "Studio warm 2"}));
        QVERIFY(!c.view->renaming());

        c.view->startRenaming(c.settings->colourPresets()[0]);  // its own name: unchanged
        c.view->renameDialog()->confirm()->click();
        QCOMPARE(c.names()[0], std::string("Studio warm"));

        c.view->startRenaming(c.settings->colourPresets()[0]);  // a preset deleted meanwhile: nothing changes
        // The preset goes while its rename dialog is still open, so the confirmation finds nothing
        // to rename. It must neither bring the preset back nor touch the one that remains.
        c.view->remove(c.settings->colourPresets()[0]);
        c.view->renameDialog()->field()->setText("Gone");
        c.view->renameDialog()->confirm()->click();
        QCOMPARE(c.names(), std::vector<std::string>{"Studio warm 2"});

        menu = c.view->presetsMenu();
        QCOMPARE(menu->actions().size(), 4);  // the preset, the divider, Rename and Delete
        menu->actions()[3]->menu()->actions()[0]->trigger();  // Delete the last one
        QCOMPARE(c.menu(), QStringList{"Nothing saved yet"});
        // Without presets there is no divider, Rename or Delete, just the placeholder item.
        QCOMPARE(c.view->presetsMenu()->actions().size(), 1);
    }

    void anAppliedPresetStillMatchesAfterARelaunch() {
        Controls c;
        // Components off the 8-bit grid that the stored hex keeps.
        const RGBA text(0.123456789, 0.3333333, 0.7777777, 0.9), highlight(0.5, 0.251, 0.0001, 1);
        // "Plain" comes first and has no marker colour, so a match that simply took the first
        // preset would fail here.
        c.settings->setColourPresets({{Uuid::random(), "Plain", RGBA(0, 0, 0, 1), RGBA(1, 1, 1, 1), std::nullopt},
                                      {Uuid::random(), "Evening", text, highlight, RGBA(0.61, 0.2, 0.33, 1)}});
        c.view->apply(c.settings->colourPresets()[1]);
        QCOMPARE(c.label(), QStringLiteral("Evening"));
        c.relaunch();
        // Makes sure the relaunch really lost precision, or the label check would prove little.
        // For example, 0.123456789 × 255 is about 31.48; two hex digits hold 31, which reads back
        // as about 0.1216. The match has to survive that.
        QVERIFY(c.settings->textColor() != text);  // read back from hex
        QCOMPARE(c.label(), QStringLiteral("Evening"));
        QCOMPARE(c.menu(), (QStringList{"Plain", "✓Evening"}));
        // Applying a preset sets colours and leaves the theme as it was.
        QCOMPARE(c.settings->theme(), CuelineTheme::classic);
    }

    void screenshots() {
        Controls c;
        c.save("Studio warm");
        c.settings->setTheme(CuelineTheme::paper);
        c.settings->setMarkerColor(RGBA(0.9, 0.3, 0.2, 1));
        // The custom marker colour has brought the custom rows into view, so the height asked for
        // at the launch no longer fits.
        c.view->resize(300, c.view->sizeHint().height());
        QTest::qWait(900);  // the chips' rings have moved to Paper
        const auto shots = captureLightAndDark(*c.view, "display", "colour-controls");
        c.view->startNaming();
        auto* dialog = c.view->namingDialog();
        dialog->field()->setText("Evening");
        dialog->resize(dialog->sizeHint());
        const auto named = captureLightAndDark(*dialog, "display", "name-these-colours");
        QCOMPARE(dialog->confirm()->text(), QStringLiteral("Save"));
        QCOMPARE(dialog->cancel()->text(), QStringLiteral("Cancel"));
        // The title in the ink colour of each appearance, at the top left.
        QVERIFY(pixelsLike(named.light, QRect(20, 18, 120, 16), AppPalette::ink.resolved(AppAppearanceScheme::light)) > 20);
        // The bar of 20 pixels is low on purpose: thin strokes are blended with the background at
        // their edges, and few pixels carry the full ink colour.
        QVERIFY(pixelsLike(named.dark, QRect(20, 18, 120, 16), AppPalette::ink.resolved(AppAppearanceScheme::dark)) > 20);
        dialog->cancel()->click();
        for (const auto& image : {shots.light, shots.dark}) {
            // The marker well shows the picked colour.
            const QPoint well = c.view->markerWell()->mapTo(c.view.get(), c.view->markerWell()->rect().center());
            // The tolerance takes up the rounding to 8 bits: 0.9 × 255 is 229.5, which no channel
            // can hold exactly.
            QVERIFY(sameColour(colourAt(image, well), QColor::fromRgbF(0.9f, 0.3f, 0.2f), 6));
        }
    }
};

// The include after this is required because the `Q_OBJECT` class is declared in a source file,
// not a header: the code moc generates for it must be compiled here, after the class.
QUILLARO_WIDGET_TEST_MAIN(ColourControlsTests)
#include "ColourControlsTests.moc"
