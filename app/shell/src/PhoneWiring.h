#pragma once

#include <memory>

#include "quillaro/camera/PhoneStageViews.h"
#include "quillaro/phone/PhoneCameraControl.h"
#include "quillaro/phone/PhoneLink.h"
#include "quillaro/phone/PhonePreview.h"

namespace quillaro {

class CuelineApp;
class MainWindow;

// The phone link of the application, which plays every connection on the live preview unless
// the services name another; it does not browse yet.
std::unique_ptr<PhoneLink> makePhoneLink(PhoneLink::Services services, std::shared_ptr<PhonePreview> preview);

// What the phone camera control asks of the link: the live preview, and the link's connections.
std::unique_ptr<PhoneLinkHooks> makePhoneHooks(PhoneLink& link, PhonePreview& preview);

// The phone camera control with its ledger, take receiver, preview takes and finisher; the link
// asks it whether a take is running, and it reads and refreshes the library store's scripts.
std::unique_ptr<PhoneCameraControl> makePhoneCamera(CuelineApp& app, PhoneLinkHooks& hooks);

// The phone as the camera pane takes it: the control and live preview, the link, and the phone's
// own stage views and rows. Made once, with the control, whose children they are; both camera
// panes share them.
PhoneSide makePhoneSide(PhoneCameraControl& control, PhoneLink& link, PhonePreview& preview);

// The main window's phone task: once the window shows, the phone link starts when a phone was
// paired before; with none, nothing browses until the iPhone tab is shown.
void startPhoneLink(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
