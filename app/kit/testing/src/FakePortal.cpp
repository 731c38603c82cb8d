/*
 * Starts a bus daemon for a test and puts a settings portal on it. The portal's table is filled
 * from the test's thread and read on the portal's own, so one mutex guards the table and the read
 * count. A change is stored at once, while its signal is queued to the portal's thread.
 */
#include "quillaro/kit/testing/FakePortal.h"

#include <QDBusError>
#include <QDBusMetaType>

namespace quillaro::test {

PrivateBus::PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    // The address may arrive in pieces, so this gathers output until a whole line is there. Five
    // seconds of silence or the daemon's end stops the loop; with no output the address stays
    // empty, which isRunning() reports as false.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(3000);
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    const_cast<QStringList&>(names_).append(name);
    return QDBusConnection::connectToBus(address_, name);
}

void FakePortalSettings::set(const QString& group, const QString& key, const QVariant& value) {
    std::lock_guard hold(lock_);
    values_[{group, key}] = value;
}

void FakePortalSettings::remove(const QString& group, const QString& key) {
    std::lock_guard hold(lock_);
    values_.erase({group, key});
}

int FakePortalSettings::reads() const {
    std::lock_guard hold(lock_);
    return reads_;
}

QDBusVariant FakePortalSettings::Read(const QString& group, const QString& key) {
    std::lock_guard hold(lock_);
    ++reads_;
    const auto it = values_.find({group, key});
    if (it == values_.end()) {
        // The error is the whole reply: sendErrorReply turns off the automatic one, so the empty
        // variant returned next is not sent.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
        return {};
    }
    // The portal's Read answers the value inside one more variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(it->second)));
}

FakePortal::FakePortal(const PrivateBus& bus)
    : connection_(bus.connect(QStringLiteral("fake-portal"))), settings_(new FakePortalSettings) {
    qRegisterMetaType<QDBusVariant>();
    // Exported first, so the bus's helpers become its children here; then it moves, with them.
    connection_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), settings_,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    settings_->moveToThread(&thread_);
    // The object lives on that thread, so it is deleted there, as the thread finishes.
    QObject::connect(&thread_, &QThread::finished, settings_, &QObject::deleteLater);
    thread_.start();
    connection_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

FakePortal::~FakePortal() {
    connection_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    // Destroying a running QThread is fatal, so the loop is told to end and the wait lasts until
    // it has.
    thread_.quit();
    thread_.wait();
}

void FakePortal::change(const QString& group, const QString& key, const QVariant& value) {
    // Stored before the signal goes out, so a client that reads on hearing it does not get the old
    // value.
    settings_->set(group, key, value);
    // The bus relays a signal only from the object's own thread.
    QMetaObject::invokeMethod(
        settings_, [s = settings_, group, key, value] { emit s->SettingChanged(group, key, QDBusVariant(value)); },
        Qt::QueuedConnection);
}

}  // namespace quillaro::test
