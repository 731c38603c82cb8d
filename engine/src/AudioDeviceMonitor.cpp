/*
 * Subscribes to the sound server on a connection of its own and calls a handler when the list of
 * sources or the server itself changes. Listener filters the raw events and queues the handler to
 * the monitor's thread. start() replaces an earlier subscription, and stop() detaches the callback
 * before it frees the Listener the callback points to.
 */
#include "quillaro/engine/AudioDeviceMonitor.h"

#include <QMetaObject>
#include <QPointer>

#include "SoundServer.h"

namespace quillaro {

struct AudioDeviceMonitor::Listener {
    QPointer<AudioDeviceMonitor> owner;
    std::function<void()> onChange;

    static void onEvent(pa_context*, pa_subscription_event_type_t event, std::uint32_t, void* data) {
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // Sources come and go; the server's own change is where the default input moves. A
        // source's volume or state changing is no device change.
        const bool sourceListChanged = facility == PA_SUBSCRIPTION_EVENT_SOURCE &&
                                       (type == PA_SUBSCRIPTION_EVENT_NEW || type == PA_SUBSCRIPTION_EVENT_REMOVE);
        const bool serverChanged = facility == PA_SUBSCRIPTION_EVENT_SERVER;
        if (!sourceListChanged && !serverChanged) {
            return;
        }
        auto* self = static_cast<Listener*>(data);
        if (!self->owner) {
            return;
        }
        // Queued, so the handler runs from the owner's event loop and not inside the server's
        // callback, and Qt drops the call if the owner is destroyed first. The handler is copied
        // because the Listener may be gone by then.
        QMetaObject::invokeMethod(self->owner.data(), [handler = self->onChange] { handler(); },
                                  Qt::QueuedConnection);
    }
};

AudioDeviceMonitor::AudioDeviceMonitor(QObject* parent) : QObject(parent) {}

AudioDeviceMonitor::~AudioDeviceMonitor() {
    stop();
}

void AudioDeviceMonitor::start(std::function<void()> onChange) {
    stop();
    auto server = SoundServer::connectNew();
    // Without a server there is no monitoring and no error; a later start() has to try again.
    if (!server->isReady()) {
        return;
    }
    auto listener = std::make_unique<Listener>(Listener{this, std::move(onChange)});
    {
        SoundServer::Lock lock(*server);
        pa_context_set_subscribe_callback(server->context(), &Listener::onEvent, listener.get());
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        server->wait(pa_context_subscribe(server->context(), mask, &SoundServer::onSuccess, server.get()));
    }
    server_ = std::move(server);
    listener_ = std::move(listener);
}

void AudioDeviceMonitor::stop() {
    if (!server_) {
        return;
    }
    {
        SoundServer::Lock lock(*server_);
        // The server holds a bare pointer to the Listener, so it must let go of it under the lock
        // before listener_ is reset.
        pa_context_set_subscribe_callback(server_->context(), nullptr, nullptr);
    }
    server_.reset();
    listener_.reset();
}

}  // namespace quillaro
