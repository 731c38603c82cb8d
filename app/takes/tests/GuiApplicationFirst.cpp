// Some of these tests show the cue window, a widget: the program's one application is then a
// QApplication, made before any test would make a plain QCoreApplication, so that the tests pass
// in one process as well as each in its own.

#include <gtest/gtest.h>

#include "GuiApplication.h"

namespace {

struct GuiApplicationFirst : ::testing::Environment {
    void SetUp() override { quillaro::test::ensureGuiApplication(); }
};

const auto* const guiApplicationFirst = ::testing::AddGlobalTestEnvironment(new GuiApplicationFirst);

}  // namespace
