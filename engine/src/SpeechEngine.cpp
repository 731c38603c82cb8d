#include "quillaro/engine/SpeechEngine.h"

#include "SpeechWorker.h"
#include "quillaro/engine/SpeechDecoder.h"
#include "quillaro/engine/SpeechModel.h"

namespace quillaro {

// A processing loop: it sleeps the interval, has the recogniser process, and sees its
// cancellation only at the top of a cycle, so a cancelled sleep still lets one processing call
// run. The engine ends only once its pumps have ended.
struct SpeechEngine::Pump {
    std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;

    void cancel() {
        {
            std::lock_guard guard(lock);
            cancelled = true;
        }
        wake.notify_all();
    }
    bool isCancelled() {
        std::lock_guard guard(lock);
        return cancelled;
    }
};

struct SpeechEngine::Core {
    // Declared before the worker, so the worker ends (running what is queued) before it goes.
    std::unique_ptr<SpeechRecogniser> recogniser;
    std::atomic<bool> loaded{false};
    std::shared_ptr<Pump> pump;  // touched on the worker only
    std::shared_ptr<SpeechPace> pace;  // none: the wall clock
    // The pump threads still running; the engine's end waits for them, so that none outlives the
    // recogniser (or the process's exit).
    std::mutex pumpsLock;
    std::condition_variable pumpsEnded;
    int runningPumps = 0;
    bool closing = false;
    SpeechWorker worker;

    Core(std::unique_ptr<SpeechRecogniser> r, std::shared_ptr<SpeechPace> p)
        : recogniser(std::move(r)), pace(std::move(p)) {}
};

SpeechEngine::SpeechEngine(SpeechModel model) : SpeechEngine(SpeechDecoder::forModel(model)) {}

SpeechEngine::SpeechEngine(std::unique_ptr<SpeechRecogniser> recogniser, std::shared_ptr<SpeechPace> pace)
    : core_(std::make_shared<Core>(std::move(recogniser), std::move(pace))) {}

SpeechEngine::~SpeechEngine() {
    {
        std::lock_guard guard(core_->pumpsLock);
        core_->closing = true;
    }
    cancelPump();
    std::unique_lock lock(core_->pumpsLock);
    core_->pumpsEnded.wait(lock, [core = core_.get()] { return core->runningPumps == 0; });
}

bool SpeechEngine::isLoaded() const {
    return core_->loaded;
}

void SpeechEngine::cancelPump() {
    core_->worker.call([core = core_.get()] {
        if (core->pump) {
            core->pump->cancel();
            core->pump.reset();
        }
    });
}

QFuture<void> SpeechEngine::load() {
    return core_->worker.call([core = core_.get()] {
        if (core->loaded) {
            return;
        }
        core->recogniser->loadModels();
        core->loaded = true;
    });
}

QFuture<void> SpeechEngine::useScript(std::string text) {
    return core_->worker.call([core = core_.get(), text = std::move(text)] {
        try {
            core->recogniser->useScript(text);
        } catch (...) {
            // Without the script's model the recogniser still hears what it can.
        }
    });
}

QFuture<void> SpeechEngine::setCursor(int tokenIndex) {
    return core_->worker.call([core = core_.get(), tokenIndex] { core->recogniser->setCursor(tokenIndex); });
}

QFuture<void> SpeechEngine::useMicrophone(std::string key) {
    return core_->worker.call([core = core_.get(), key = std::move(key)] { core->recogniser->useMicrophone(key); });
}

QFuture<void> SpeechEngine::start(std::chrono::milliseconds interval, PartialCallback onPartial) {
    return core_->worker.call([core = core_.get(), interval, onPartial = std::move(onPartial)]() mutable {
        core->recogniser->setPartialCallback(std::move(onPartial));
        if (core->pump) {
            core->pump->cancel();
        }
        {
            std::lock_guard guard(core->pumpsLock);
            if (core->closing) {
                return;  // the engine is ending; its last calls are draining
            }
            ++core->runningPumps;
        }
        auto pump = std::make_shared<Pump>();
        core->pump = pump;
        std::thread([core, pump, interval] {
            while (!pump->isCancelled()) {
                if (core->pace) {
                    core->pace->wait([&] { return pump->isCancelled(); });
                } else {
                    std::unique_lock lock(pump->lock);
                    pump->wake.wait_for(lock, interval, [&] { return pump->cancelled; });
                }
                auto done = core->worker.call([core] { core->recogniser->processBufferedAudio(); });
                try {
                    done.waitForFinished();
                } catch (...) {
                    // A failed processing call is followed by the next one.
                }
                if (core->pace) {
                    core->pace->processed();
                }
            }
            std::lock_guard guard(core->pumpsLock);
            --core->runningPumps;
            core->pumpsEnded.notify_all();
        }).detach();
    });
}

QFuture<void> SpeechEngine::append(DetachedAudioBuffer buffer) {
    return core_->worker.call([core = core_.get(), buffer = std::move(buffer)] {
        try {
            core->recogniser->appendAudio(buffer);
        } catch (...) {
            // The buffer is lost; the next one may fit.
        }
    });
}

QFuture<void> SpeechEngine::stop() {
    return core_->worker.call([core = core_.get()] {
        if (core->pump) {
            core->pump->cancel();
            core->pump.reset();
        }
        try {
            core->recogniser->finish();
        } catch (...) {
        }
        try {
            core->recogniser->reset();
        } catch (...) {
        }
    });
}

QFuture<void> SpeechEngine::unload() {
    return core_->worker.call([core = core_.get()] {
        if (core->pump) {
            core->pump->cancel();
            core->pump.reset();
        }
        core->recogniser->cleanUp();
        core->loaded = false;
    });
}

}  // namespace quillaro
