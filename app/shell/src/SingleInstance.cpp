/*
 * Lets one process at a time run on a given pair of settings and library folders. With a session
 * bus, claim exports the object and takes a bus name made from both paths; a start that finds the
 * name taken asks its owner to raise itself and returns null. Without a bus, a file lock in the
 * settings folder decides, and there no raise is sent.
 */
#include "quillaro/shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

#include "quillaro/platform/Logger.h"

namespace quillaro {

namespace {

const QString instanceInterface = QStringLiteral("com.tovanely.Quillaro.Instance");
constexpr int raiseTimeoutMs = 5000;

const Logger& log() {
    static const Logger logger("instance");
    return logger;
}

}  // namespace

QString SingleInstance::busName(const std::filesystem::path& settings, const std::filesystem::path& library) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Resolved first, so a path through a symbolic link gives the same name as the real one.
    hash.addData(QByteArray::fromStdString(std::filesystem::weakly_canonical(settings).string()));
    // The zero byte marks where one path ends. Without it, /a/b with /c and /a with /b/c would
    // hash alike.
    hash.addData(QByteArray(1, '\0'));
    hash.addData(QByteArray::fromStdString(std::filesystem::weakly_canonical(library).string()));
    // The h keeps the last part from starting with a digit, which D-Bus does not allow in a name.
    return QStringLiteral("com.tovanely.Quillaro.Instance.h") + QString::fromLatin1(hash.result().toHex().left(16));
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const std::filesystem::path& settings,
                                                      const std::filesystem::path& library, QDBusConnection bus) {
    if (bus.isConnected() && bus.interface()) {
        const QString name = busName(settings, library);
        std::unique_ptr<SingleInstance> instance(new SingleInstance(bus, name, Descriptor()));
        // Reachable before the name is ours, so a start that finds the name can always call it.
        bus.registerObject(QString::fromLatin1(objectPath), instance.get(), QDBusConnection::ExportScriptableSlots);
        // Refuses at once instead of queueing, so a second start would not inherit the name when
        // the first one ends.
        const auto claimed = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                              QDBusConnectionInterface::DontAllowReplacement);
        if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered) return instance;
        bus.unregisterObject(QString::fromLatin1(objectPath));
        // Waits for up to five seconds. Null is returned even when no answer comes, since the name
        // still has an owner.
        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall(name, QString::fromLatin1(objectPath), instanceInterface, QStringLiteral("Raise")),
            QDBus::Block, raiseTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) log().error("The running Quillaro did not answer: ", reply.errorMessage().toStdString());
        return nullptr;
    }
    // No session bus: a lock held as long as the process lives, released by the kernel at its end.
    std::error_code ignored;
    std::filesystem::create_directories(settings, ignored);
    const std::filesystem::path lockFile = settings / ".instance.lock";
    // Closed on exec, because a child process that inherited the descriptor would keep the lock
    // after this one ends.
    Descriptor lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        log().error("Could not open ", lockFile.string(), "; running without the single-instance check.");
        return std::unique_ptr<SingleInstance>(new SingleInstance(bus, {}, std::move(lock)));
    }
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        // An interrupted call is tried again; any other failure, above all a lock held elsewhere,
        // counts as already running.
        if (errno != EINTR) return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(bus, {}, std::move(lock)));
}

SingleInstance::SingleInstance(QDBusConnection bus, QString name, Descriptor lock)
    : bus_(std::move(bus)), name_(std::move(name)), lock_(std::move(lock)) {}

SingleInstance::~SingleInstance() {
    // An empty name means the file lock was used or could not be opened, so nothing was registered
    // on the bus.
    if (name_.isEmpty()) return;
    bus_.unregisterObject(QString::fromLatin1(objectPath));
    bus_.unregisterService(name_);
}

void SingleInstance::Raise() { emit raiseRequested(); }

}  // namespace quillaro
