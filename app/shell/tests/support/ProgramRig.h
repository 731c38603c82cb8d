#pragma once

// The application as a presenter starts it: the real application object with its real stores and
// its main window, in a home of its own (HOME and every XDG folder in a scratch folder), on the
// test X server. Only the camera is the test's: GStreamer test pictures it can plug in and out.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CameraTestSupport.h"
#include "quillaro/editor/ScriptEditorView.h"
#include "quillaro/kit/DesktopSettings.h"
#include "quillaro/kit/testing/WidgetTest.h"
#include "quillaro/librarybrowser/LibrarySidebar.h"
#include "quillaro/librarybrowser/LibraryStore.h"
#include "quillaro/platform/UserDefaults.h"
#include "quillaro/shell/CuelineApp.h"
#include "quillaro/shell/MainWindow.h"
#include "quillaro/shell/MainWindowContent.h"
#include "quillaro/shell/OnboardingState.h"
#include "quillaro/shell/MenuBar.h"

namespace quillaro::test {

namespace fs = std::filesystem;

class ProgramRig {
public:
    ProgramRig() : home_(QString::fromLocal8Bit(qgetenv("QUILLARO_SCRATCH")) + QStringLiteral("/program-XXXXXX")) {
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (path() / "data").c_str());
        qputenv("XDG_CONFIG_HOME", (path() / "config").c_str());
        qputenv("XDG_CACHE_HOME", (path() / "cache").c_str());
        fs::create_directories(path() / "config" / "quillaro");
    }
    ~ProgramRig() { quit(); }

    fs::path path() const { return home_.path().toStdString(); }
    fs::path scripts() const { return path() / "data" / "Quillaro" / "Scripts"; }
    fs::path index() const { return path() / "data" / "Quillaro" / "library.sqlite"; }
    fs::path defaultsFile() const { return path() / "config" / "quillaro" / "com.tovanely.Quillaro.json"; }

    // The application and its main window, shown and active. Without `onboarded` the defaults
    // file is left as it is (a first start shows onboarding).
    [[nodiscard]] bool start(bool onboarded = true) {
        defaults_ = std::make_unique<UserDefaults>(path() / "config" / "quillaro", std::string(UserDefaults::standardDomain));
        if (onboarded) defaults_->set(OnboardingState::completedKey, true);
        auto services = CuelineApp::Services::real(desktop, {});
        services.defaults = defaults_.get();
        services.mcp = MCPStore::Services::real(*defaults_);
        services.libraryServices.defaults = defaults_.get();
        services.library = [root = scripts()] { return ScriptLibrary(root); };
        services.cameraSystem = [cameras = cameras] { return cameras; };
        services.analyticsSettings = std::nullopt;
        services.updateSettings = std::nullopt;
        if (adjust) adjust(services);
        app = std::make_unique<CuelineApp>(std::move(services));
        window = makeMainWindow(*app);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    void quit() {
        window.reset();
        app.reset();
        defaults_.reset();
    }

    UserDefaults& defaults() const { return *defaults_; }
    LibraryStore& store() const { return app->store(); }
    ScriptEditorView& editor() const { return *window->findChild<ScriptEditorView*>(); }
    LibrarySidebar& sidebar() const { return *editor().sidebar(); }
    MenuBar& menus() const { return *static_cast<MenuBar*>(window->menuBar()); }
    // Saves a picture of the window under screenshots/program/<name>.png.
    void shoot(const char* name) const {
        QApplication::processEvents();
        const QString folder = QStringLiteral(QUILLARO_BINARY_DIR "/screenshots/program");
        std::filesystem::create_directories(folder.toStdString());
        window->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }

    FakeDesktopSettings desktop;
    // The test's own changes to the real neighbours, made before the application is.
    std::function<void(CuelineApp::Services&)> adjust;
    std::shared_ptr<FakeCameraSystem> cameras = std::make_shared<FakeCameraSystem>();
    std::unique_ptr<CuelineApp> app;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir home_;
    std::unique_ptr<UserDefaults> defaults_;
};

}  // namespace quillaro::test
