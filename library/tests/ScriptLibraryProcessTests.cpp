#include "quillaro/library/ScriptLibrary.h"

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScriptLibraryTestSupport.h"
#include "quillaro/library/ScriptIdentity.h"
#include "quillaro/library/FileTags.h"

namespace quillaro {
namespace {

using namespace disktest;
using Kind = ScriptItem::Kind;

// The app and the protocol server share the library through files only. While another process
// saves a script over and over and adds and removes scripts beside it, this one never sees a
// partly written text, a script without its identity, or a failing listing.
TEST(ScriptLibraryProcesses, ReadersInOneProcessNeverSeeHalfASaveOfAnother) {
    ScratchLibrary dir;
    const auto library = dir.library();
    const auto item = library.createScript("Intro", std::nullopt);
    const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
    library.write(a, item);
    const auto file = library.url(item.id);
    const auto identity = ScriptIdentity::identifier(file);
    ASSERT_TRUE(writeFileTag(file, fileTagName(fileTagKey::phoneScript), "P"));

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int status = 0;
        try {
            for (int i = 0; i < 300; ++i) {
                library.write(i % 2 ? a : b, item);
                const auto extra = library.createScript("Other", std::nullopt);
                library.write("x", extra);
                library.deleteItem(extra);
            }
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }

    int reads = 0, torn = 0, untagged = 0, unlisted = 0;
    int status = 0;
    while (::waitpid(writer, &status, WNOHANG) == 0) {
        const auto text = library.read(item);
        if (text != a && text != b) ++torn;
        if (ScriptIdentity::existing(file) != identity) ++untagged;
        if (readFileTag(file, fileTagName(fileTagKey::phoneScript)) != "P") ++untagged;
        const auto tree = library.tree();
        if (std::find(tree.begin(), tree.end(), item) == tree.end()) ++unlisted;
        ++reads;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(untagged, 0);
    EXPECT_EQ(unlisted, 0);
    EXPECT_EQ(ScriptIdentity::identifier(file), identity);
}

}  // namespace
}  // namespace quillaro
