/*
 * Gives the script tool tests a library on disk and short helpers to fill it, call a tool and look
 * at the outcome. Nothing is cached between helpers: each call builds new tools over the same
 * folders, so effects carry over through the disk alone.
 */
#pragma once

// A real library folder under the scratch folder with the tools over it, and calls that go
// through the server's tools/call so that failures come back as the assistant sees them.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Scratch.h"
#include "quillaro/mcp/ScriptTools.h"
#include "quillaro/mcp/Server.h"

namespace quillaro::testing {

struct Answer {
    std::string text;
    bool isError = false;
    bool operator==(const Answer&) const = default;
};

// Lets a failed comparison print the answer in readable form.
inline std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << (a.isError ? "error: " : "ok: ") << a.text;
}

inline Answer ok(std::string text) { return {std::move(text), false}; }
inline Answer error(std::string text) { return {std::move(text), true}; }

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // scratchFolder() empties the folder, so files from an earlier run cannot leak in.
        folder = scratchFolder();
        root = folder / "Quillaro" / "Scripts";
        std::filesystem::create_directories(root);
    }

    ScriptTools tools() const {
        // The version store sits beside the library root, which keeps it out of the listings.
        return ScriptTools(ScriptLibrary(root), VersionStore(root.parent_path() / ".versions"));
    }

    Answer call(const std::string& name, const std::map<std::string, std::string>& arguments) const {
        JSON::Object args;
        for (const auto& [key, value] : arguments) args.emplace(key, value);
        // The writing tools are included, so a test can call any of them.
        const Server server("quillaro", tools().tools(true));
        const JSON result = server.callTool(JSON::Object{{"name", name}, {"arguments", std::move(args)}});
        // Refers into result, which must outlive it. A result without content would be
        // dereferenced as null here.
        const JSON& item = (*(*result["content"]).items())[0];
        return Answer{*item["text"]->string(), std::get<bool>(result["isError"]->value())};
    }

    // The identifier is joined unchecked, so a test can place files outside the root with "..".
    // Binary mode keeps line endings as given.
    void put(const std::string& id, const std::string& text) const {
        std::filesystem::create_directories((root / id).parent_path());
        std::ofstream(root / id, std::ios::binary) << text;
    }

    // A missing file also reads as "", so an empty result does not prove that the file exists.
    std::string disk(const std::string& id) const {
        std::ifstream in(root / id, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The labels of a script's versions, newest first.
    std::vector<std::string> labels(const std::string& id) const {
        std::vector<std::string> out;
        for (const ScriptVersion& v : tools().versions.versions(root / id)) out.push_back(v.label);
        return out;
    }

    std::filesystem::path folder;
    std::filesystem::path root;
};

}  // namespace quillaro::testing
