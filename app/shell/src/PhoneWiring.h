#pragma once

#include <memory>

#include "quillaro/phone/PhoneLink.h"

namespace quillaro {

class CuelineApp;
class MainWindow;

// The phone link of the application; it does not browse yet. Until the phone camera control is
// wired, nothing is busy, nobody takes its connections and there is no preview task.
std::unique_ptr<PhoneLink> makePhoneLink(PhoneLink::Services services);

// The main window's phone task: once the window shows, the phone link starts when a phone was
// paired before; with none, nothing browses until the iPhone tab is shown.
void startPhoneLink(CuelineApp& app, MainWindow& window);

}  // namespace quillaro
