#pragma once

// The phone side as the camera views read it, with what the real phone side would hold: a real
// remote camera model fed the phone's messages through the link's codec, a list of paired
// phones, and views that stand where the phone side's placeholder, preview and rows go.

#include <QPainter>
#include <QWidget>

#include <memory>
#include <string>

#include "LinkSamples.h"
#include "quillaro/camera/PhoneCameraSource.h"
#include "quillaro/camera/PhoneLinkSource.h"
#include "quillaro/camera/PhoneStageViews.h"
#include "quillaro/link/LinkCodec.h"
#include "quillaro/platform/Json.h"

namespace quillaro::test {

class FakePhoneCamera final : public PhoneCameraSource {
public:
    const RemoteCamera& camera() const override { return camera_; }
    bool previewShowing() const override { return showing_; }
    int previewRotation() const override { return rotation_; }

    // A message as the phone sends it: its JSON envelope, read by the codec.
    void receive(const std::string& envelope) {
        const std::vector<std::uint8_t> bytes(envelope.begin(), envelope.end());
        camera_.receive(LinkCodec::decode(bytes));
        emit cameraChanged();
    }
    // The phone reports the settings it films with, at this picture size.
    void reportSettings(CameraResolution resolution) {
        CameraSettings settings = samples::settings();
        settings.resolution = resolution;
        receive(R"({"v":1,"type":"settingsApplied","body":)" + json::dump(settings.toJson()) + "}");
    }
    void showPreview(bool showing, int rotation = 0) {
        showing_ = showing;
        rotation_ = rotation;
        emit previewChanged();
    }

private:
    RemoteCamera camera_;
    bool showing_ = false;
    int rotation_ = 0;
};

class FakePhoneLink final : public PhoneLinkSource {
public:
    const PairedPeers& peers() const override { return peers_; }
    const std::optional<PairedPeer>& connectedPeer() const override { return connected_; }
    std::optional<LinkPath> path() const override { return path_; }

    PairedPeer pair(const std::string& name, const Uuid& id = Uuid::random()) {
        const PairedPeer peer{id, name, SymmetricKey(), Date()};
        peers_ = peers_.adding(peer);
        emit changed();
        return peer;
    }
    void connectPeer(std::optional<PairedPeer> peer, std::optional<LinkPath> path) {
        connected_ = std::move(peer);
        path_ = path;
        emit changed();
    }

private:
    PairedPeers peers_;
    std::optional<PairedPeer> connected_;
    std::optional<LinkPath> path_;
};

// Flat panels in the colours of what they stand for, so a screenshot shows which one is where.
class Panel : public QWidget {
public:
    Panel(QColor colour, QString name, QWidget* parent) : QWidget(parent), colour_(colour) { setObjectName(name); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

class FakePhoneStageViews final : public PhoneStageViews {
public:
    QWidget* placeholder(QWidget* parent) override { return new Panel(QColor(40, 40, 40), "placeholder", parent); }
    QWidget* preview(QWidget* parent) override { return new Panel(QColor(30, 90, 160), "preview", parent); }
    QWidget* cameraRows(Recorder&, QWidget* parent) override {
        auto* rows = new Panel(QColor(200, 120, 40), "phoneRows", parent);
        rows->setMinimumHeight(40);
        return rows;
    }
};

struct FakePhoneSide {
    FakePhoneCamera camera;
    FakePhoneLink link;
    FakePhoneStageViews views;
    PhoneSide side() { return {&camera, &link, &views}; }
};

}  // namespace quillaro::test
