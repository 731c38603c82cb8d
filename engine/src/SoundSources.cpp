/*
 * Turns libpulse's asynchronous source queries into blocking calls. Each reader keeps a Gather on
 * its stack, hands it to the callbacks as their data and waits under the server's lock while they
 * fill it and signal.
 */
#include "SoundSources.h"

namespace quillaro {
namespace {

struct Gather {
    const SoundServer* server = nullptr;
    SoundSources result;
};

SoundSource sourceOf(const pa_source_info& info) {
    SoundSource s;
    s.index = info.index;
    // The strings belong to libpulse and last only for the callback, so they are copied.
    s.name = info.name ? info.name : "";
    s.description = info.description ? info.description : "";
    s.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    s.format = AudioFormat{static_cast<double>(info.sample_spec.rate), info.sample_spec.channels};
    return s;
}

void onServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto* g = static_cast<Gather*>(data);
    if (info != nullptr && info->default_source_name != nullptr && *info->default_source_name) {
        g->result.defaultSource = info->default_source_name;
    }
    g->server->signal();
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto* g = static_cast<Gather*>(data);
    if (eol == 0 && info != nullptr) {
        g->result.sources.push_back(sourceOf(*info));
    }
    // Zero comes with one source; a positive value marks the end of the list and a negative one an
    // error. Both of these wake the reader.
    if (eol != 0) {
        g->server->signal();
    }
}

}  // namespace

SoundSources readSoundSources(const SoundServer& server) {
    Gather g{&server, {}};
    if (!server.isReady()) {
        return {};
    }
    SoundServer::Lock lock(server);
    server.wait(pa_context_get_server_info(server.context(), &onServerInfo, &g));
    server.wait(pa_context_get_source_info_list(server.context(), &onSourceInfo, &g));
    return g.result;
}

std::optional<SoundSource> readSoundSource(const SoundServer& server,
                                           const std::optional<std::string>& name) {
    if (!server.isReady()) {
        return std::nullopt;
    }
    Gather g{&server, {}};
    SoundServer::Lock lock(server);
    // The server resolves this special name to its present default source.
    const std::string wanted = name.value_or("@DEFAULT_SOURCE@");
    server.wait(pa_context_get_source_info_by_name(server.context(), wanted.c_str(), &onSourceInfo, &g));
    // An unknown name arrives as an error without any source, so it ends here.
    if (g.result.sources.empty()) {
        return std::nullopt;
    }
    return g.result.sources.front();
}

}  // namespace quillaro
