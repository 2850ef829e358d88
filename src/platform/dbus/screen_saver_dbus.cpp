// org.freedesktop.ScreenSaver's Inhibit and UnInhibit on the session bus. The calls go out
// without waiting; the cookie that Inhibit answers is kept until Release gives it back (also
// when Release comes before the answer).
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <memory>

#include "platform/session_factory.h"

namespace platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int AnswerTimeoutMs = 1000;

class BusScreenSaver : public ScreenSaverInhibitor {
  public:
    BusScreenSaver() : bus_(QDBusConnection::sessionBus()) {
        if (!bus_.isConnected()) return;
        QDBusConnectionInterface* daemon = bus_.interface();
        if (!daemon) return;
        present_ = daemon->isServiceRegistered(Service).value() ||
                   daemon->activatableServiceNames().value().contains(Service);
        watcher_ = std::make_unique<QDBusServiceWatcher>(Service, bus_,
                                                         QDBusServiceWatcher::WatchForOwnerChange);
        QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                         [this](const QString&, const QString&, const QString& owner) {
                             // Gone or replaced: what the old owner held went with it.
                             present_ = !owner.isEmpty();
                             held_ = false;
                         });
    }

    bool Inhibit(const std::string& application, const std::string& reason) override {
        if (held_ || asking_) {
            releaseOnAnswer_ = false;
            return true;
        }
        if (!present_) return false;
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "Inhibit");
        call << QString::fromStdString(application) << QString::fromStdString(reason);
        pending_ = std::make_unique<QDBusPendingCallWatcher>(bus_.asyncCall(call, AnswerTimeoutMs));
        asking_ = true;
        releaseOnAnswer_ = false;
        QObject::connect(pending_.get(), &QDBusPendingCallWatcher::finished,
                         [this](QDBusPendingCallWatcher*) { TakeAnswer(); });
        return true;
    }

    void Release() override {
        if (asking_) {
            releaseOnAnswer_ = true;
            return;
        }
        if (!held_) return;
        held_ = false;
        bus_.asyncCall(UnInhibitCall());
    }

    void Finish() override {
        // The answer must leave the cookie here, to be given back before the process ends.
        releaseOnAnswer_ = false;
        if (asking_) {
            pending_->waitForFinished();
            TakeAnswer();
        }
        if (!held_) return;
        held_ = false;
        bus_.call(UnInhibitCall(), QDBus::Block, AnswerTimeoutMs);
    }

  private:
    QDBusMessage UnInhibitCall() const {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "UnInhibit");
        call << cookie_;
        return call;
    }

    void TakeAnswer() {
        if (!asking_) return;
        asking_ = false;
        QDBusPendingReply<uint> reply = *pending_;
        pending_.release()->deleteLater();
        if (reply.isError()) return;
        cookie_ = reply.value();
        held_ = true;
        if (releaseOnAnswer_) Release();
    }

    QDBusConnection bus_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::unique_ptr<QDBusPendingCallWatcher> pending_;
    bool present_ = false;
    bool asking_ = false;
    bool releaseOnAnswer_ = false;
    bool held_ = false;
    uint cookie_ = 0;
};

}  // namespace

std::unique_ptr<ScreenSaverInhibitor> MakeBusScreenSaverInhibitor() {
    return std::make_unique<BusScreenSaver>();
}

}  // namespace platform
