#pragma once

#include <QDBusConnection>
#include <QObject>

#include <filesystem>
#include <memory>

#include "quillaro/platform/Descriptor.h"

namespace quillaro {

// One Quillaro per settings and library. The first start claims a name on the session bus made
// from those two places (without a bus, a lock on a file in the settings folder); a later start
// on the same places asks the first to bring its main window forward, and does not run.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.tovanely.Quillaro.Instance")
public:
    static constexpr const char* objectPath = "/com/tovanely/Quillaro/Instance";

    // The claim, or nothing when another process holds it (asked to raise its window when it can
    // be reached on the bus).
    static std::unique_ptr<SingleInstance> claim(const std::filesystem::path& settings,
                                                 const std::filesystem::path& library,
                                                 QDBusConnection bus = QDBusConnection::sessionBus());
    // The bus name of these two places.
    static QString busName(const std::filesystem::path& settings, const std::filesystem::path& library);
    ~SingleInstance() override;

public slots:
    // Called by a later start over the bus.
    Q_SCRIPTABLE void Raise();

signals:
    void raiseRequested();

private:
    SingleInstance(QDBusConnection bus, QString name, Descriptor lock);

    QDBusConnection bus_;
    QString name_;
    Descriptor lock_;
};

}  // namespace quillaro
