#pragma once

// Real files for the version-history tests: a fresh folder per test under $QUILLARO_SCRATCH
// (a file system with user. attributes), the sqlite3 shell on the real database file, and
// child processes talked to over pipes.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quillaro/platform/Uuid.h"

extern char** environ;

namespace quillaro::testing {

inline std::filesystem::path freshFolder() {
    const char* scratch = std::getenv("QUILLARO_SCRATCH");
    const std::filesystem::path base = scratch ? scratch : std::filesystem::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = base / "versions" / (std::string(info->test_suite_name()) + "." + info->name() + "-" +
                                       Uuid::random().text());
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program started with pipes on its standard input and output.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = fdopen(in[1], "w");
        fromChild_ = fdopen(out[0], "r");
        if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    }
    ~Child() {
        if (toChild_) fclose(toChild_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromChild_) fclose(fromChild_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void send(const std::string& line) {
        fputs((line + "\n").c_str(), toChild_);
        fflush(toChild_);
    }
    // The next line the child writes, without its line feed; "" at the end of its output.
    std::string readLine() {
        std::string line;
        int c;
        while ((c = fgetc(fromChild_)) != EOF && c != '\n') line += static_cast<char>(c);
        return line;
    }
    std::string readAll() {
        std::string all;
        int c;
        while ((c = fgetc(fromChild_)) != EOF) all += static_cast<char>(c);
        return all;
    }
    void closeInput() {
        if (toChild_) fclose(toChild_);
        toChild_ = nullptr;
    }
    // Closes its input and waits; gives its exit status, -1 when it did not exit normally.
    int finish() {
        closeInput();
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
};

// The sqlite3 shell's output for one SQL text on the database file.
inline std::string sqlite3(const std::filesystem::path& db, const std::string& sql) {
    Child shell({"sqlite3", "-batch", db.string()});
    shell.send(sql);
    shell.closeInput();
    auto out = shell.readAll();
    shell.finish();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The value of a file's "user." attribute as getfattr reads it; nothing when it has none.
inline std::optional<std::string> getfattr(const std::filesystem::path& file, const std::string& name) {
    Child tool({"getfattr", "--absolute-names", "--only-values", "-n", "user." + name, file.string()});
    tool.closeInput();
    auto value = tool.readAll();
    if (tool.finish() != 0) return std::nullopt;
    return value;
}

inline void setfattr(const std::filesystem::path& file, const std::string& name, const std::string& value) {
    Child tool({"setfattr", "-n", "user." + name, "-v", value, file.string()});
    ASSERT_EQ(tool.finish(), 0);
}

}  // namespace quillaro::testing
