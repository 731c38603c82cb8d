/*
 * Checks how cameras are listed, chosen, permitted and named. A fake system feeds the catalog and
 * the permission request, while the choice and the verdict on open results are functions of their
 * arguments. The identifier test builds a small directory tree of nodes and links to play a camera
 * being plugged in again. The last test asks the real system and accepts whatever cameras the
 * machine has.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "CameraTestSupport.h"
#include "quillaro/engine/CameraCatalog.h"
#include "quillaro/engine/CameraPermission.h"
#include "quillaro/engine/GstCameraSystem.h"

namespace quillaro {
namespace {

namespace fs = std::filesystem;
using test::FakeCameraSystem;
using test::testCamera;

TEST(CameraCatalog, ListsInDiscoveryOrderAndFindsByIdentifier) {
    auto system = std::make_shared<FakeCameraSystem>();
    CameraCatalog catalog(system);
    // The catalog shares the system and reads it when asked, so cameras added or removed after
    // this point show up.
    EXPECT_TRUE(catalog.available().empty());
    // Added as b before a, and with the default second, so that sorting by identifier or moving
    // the default forward would be noticed.
    system->add(testCamera("b", {}, false));
    system->add(testCamera("a", {}, true));
    const auto listed = catalog.available();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "b");
    EXPECT_TRUE(listed[1].isDefault);
    ASSERT_TRUE(catalog.device("a"));
    EXPECT_EQ(catalog.device("a")->source.name, "Camera a");
    system->remove("a");
    EXPECT_FALSE(catalog.device("a"));
}

TEST(CameraCatalog, ChoosesRememberedThenDefaultThenFirst) {
    // The default is second here, so taking the default and taking the first give different
    // answers.
    const std::vector<CameraSource> withDefault = {{"x", "X", false, false}, {"y", "Y", true, true}};
    const std::vector<CameraSource> noDefault = {{"x", "X", false, false}, {"y", "Y", false, false}};
    // No value in remembered means no earlier choice; no value in picked means there is no camera
    // to pick.
    struct Case {
        std::vector<CameraSource> list;
        std::optional<std::string> remembered;
        std::optional<std::string> picked;
    };
    const std::vector<Case> cases = {
        {withDefault, "x", "x"}, {withDefault, "gone", "y"}, {withDefault, "", "y"},
        {noDefault, "gone", "x"}, {withDefault, std::nullopt, "y"}, {{}, "x", std::nullopt},
    };
    // A remembered camera wins only while it is listed: x beats the default y, but gone gives way
    // to y, or to the first, x, where there is no default. An empty list gives nothing, even with
    // x remembered.
    for (const auto& c : cases) {
        const auto picked = DeviceSelection::preferred(c.list, c.remembered);
        EXPECT_EQ(picked ? std::optional(picked->id) : std::nullopt, c.picked) << c.remembered.value_or("(none)");
    }
}

// The list holds one errno per camera tried, with 0 for one that opened. A single camera that
// opens is enough for access, and so is having no camera at all.
TEST(CameraPermission, DeniedOnlyWhenRightsRefuseEveryCamera) {
    EXPECT_EQ(CameraPermission::fromOpenResults({}), MicrophoneAccess::authorized);
    EXPECT_EQ(CameraPermission::fromOpenResults({0}), MicrophoneAccess::authorized);
    EXPECT_EQ(CameraPermission::fromOpenResults({EACCES}), MicrophoneAccess::denied);
    EXPECT_EQ(CameraPermission::fromOpenResults({EPERM, EACCES}), MicrophoneAccess::denied);
    EXPECT_EQ(CameraPermission::fromOpenResults({EACCES, 0}), MicrophoneAccess::authorized);
    // A busy or vanished node says nothing about rights.
    EXPECT_EQ(CameraPermission::fromOpenResults({EBUSY, ENOENT}), MicrophoneAccess::authorized);
    auto system = std::make_shared<FakeCameraSystem>();
    system->setAccess(MicrophoneAccess::denied);
    EXPECT_EQ(CameraPermission::request(*system), MicrophoneAccess::denied);
}

TEST(GstCameraSystem, IdentifierSurvivesANewDeviceNode) {
    const fs::path root = fs::path(std::getenv("QUILLARO_SCRATCH") ? std::getenv("QUILLARO_SCRATCH") : "/tmp") /
                          "camera-ids";
    // Links left by an earlier run would make create_symlink throw, so the tree is built from
    // nothing.
    fs::remove_all(root);
    fs::create_directories(root / "by-id");
    fs::create_directories(root / "by-path");
    std::ofstream(root / "video0").put('x');
    std::ofstream(root / "video2").put('x');
    // A relative target is resolved from the link's own folder, so ../video0 is the file beside
    // by-id.
    fs::create_symlink("../video0", root / "by-id" / "usb-Maker_Cam_0042-video-index0");
    fs::create_symlink("../video0", root / "by-path" / "pci-0000:00:14.0-usb-0:1:1.0-video-index0");
    // Serial and bus are the same for every node, so only the links can tell the nodes apart.
    const auto idOf = [&](const char* node) {
        return GstCameraSystem::stableId((root / node).string(), (root / "by-id").string(),
                                         (root / "by-path").string(), "0042", "pci-0000:00:14.0-usb-0:1:1.0");
    };
    EXPECT_EQ(idOf("video0"), "by-id:usb-Maker_Cam_0042-video-index0");
    // Plugged back, the camera comes up as another node: the by-id link follows it.
    fs::remove(root / "by-id" / "usb-Maker_Cam_0042-video-index0");
    // Only the by-id link moves; the by-path link still points at video0. That is why video0 now
    // gets its by-path name, which lost to by-id above.
    fs::create_symlink("../video2", root / "by-id" / "usb-Maker_Cam_0042-video-index0");
    EXPECT_EQ(idOf("video2"), "by-id:usb-Maker_Cam_0042-video-index0");
    EXPECT_EQ(idOf("video0"), "by-path:pci-0000:00:14.0-usb-0:1:1.0-video-index0");
    // With no link folder to search, the name is made of serial and bus; with those empty as well,
    // the node path itself is the last resort.
    EXPECT_EQ(GstCameraSystem::stableId((root / "video2").string(), (root / "none").string(),
                                        (root / "none").string(), "0042", "bus"),
              "serial:0042@bus");
    EXPECT_EQ(GstCameraSystem::stableId("/dev/video9", "/nonexistent", "/nonexistent", "", ""), "/dev/video9");
}

// The list may be empty, and then the loop checks nothing. Access depends on the machine, so
// either answer passes.
TEST(GstCameraSystem, ListsWithoutFailingOnAMachineWithoutCameras) {
    GstCameraSystem system;
    for (const auto& d : system.devices()) {
        EXPECT_FALSE(d.source.id.empty());
        EXPECT_EQ(d.capture.element, "v4l2src");
    }
    const auto access = system.access();
    EXPECT_TRUE(access == MicrophoneAccess::authorized || access == MicrophoneAccess::denied);
}

}  // namespace
}  // namespace quillaro
