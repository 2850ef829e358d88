// The remote on the session bus: MPRIS 2 (the root and Player interfaces at
// /org/mpris/MediaPlayer2) and org.freedesktop.Application at the application id's path.
// Calls arrive while the toolkit dispatches; they only queue requests or read the state the
// player last published, so the player acts on them in its own pass.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/dbus/application_adaptor.h"
#include "platform/dbus/remote_bridge.h"
#include "platform/session_factory.h"

namespace platform {

namespace {

using dbus::Bridge;

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString RootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// Track ids live under the player's own path (the MPRIS namespace is reserved).
const QString TrackPrefix = QStringLiteral("/org/minnow/Player/Track/");
QString TrackId(std::uint32_t number) { return TrackPrefix + QString::number(number); }

// The number of one of our track ids; 0 for any other path.
std::uint32_t TrackNumberOf(const QString& path) {
    if (!path.startsWith(TrackPrefix)) return 0;
    bool ok = false;
    const uint n = path.mid(TrackPrefix.size()).toUInt(&ok);
    return ok ? n : 0;
}

QString StatusText(RemoteStatus s) {
    switch (s) {
        case RemoteStatus::Playing:
            return QStringLiteral("Playing");
        case RemoteStatus::Paused:
            return QStringLiteral("Paused");
        case RemoteStatus::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MetadataOf(const RemoteState& s) {
    QVariantMap m;
    if (!s.hasTrack) {
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(NoTrack)));
        return m;
    }
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(TrackId(s.trackNumber))));
    m.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong{s.lengthUs}));
    m.insert(QStringLiteral("xesam:title"),
             QString::fromUtf8(s.title.data(), qsizetype(s.title.size())));
    const QString path = QFile::decodeName(QByteArray(s.path.data(), qsizetype(s.path.size())));
    m.insert(QStringLiteral("xesam:url"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    return m;
}

class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
    Q_PROPERTY(bool Fullscreen READ Fullscreen WRITE SetFullscreen)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)

  public:
    RootAdaptor(QObject* object, Bridge* bridge) : QDBusAbstractAdaptor(object), bridge_(bridge) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return bridge_->identity; }
    QString DesktopEntry() const { return bridge_->applicationId; }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return bridge_->mimeTypes; }
    bool Fullscreen() const { return bridge_->state.fullScreen; }
    // Without the video window showing there is nothing to fill the screen with.
    void SetFullscreen(bool on) {
        if (!bridge_->state.canSetFullScreen) return;
        bridge_->Queue(RemoteRequest{.command = RemoteCommand::SetFullScreen, .fullScreen = on});
    }
    bool CanSetFullscreen() const { return bridge_->state.canSetFullScreen; }

  public Q_SLOTS:
    void Raise() { bridge_->Queue(RemoteCommand::Raise); }
    void Quit() { bridge_->Queue(RemoteCommand::Quit); }

  private:
    Bridge* bridge_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ Yes)

  public:
    PlayerAdaptor(QObject* object, Bridge* bridge)
        : QDBusAbstractAdaptor(object), bridge_(bridge) {}
    QString PlaybackStatus() const { return StatusText(bridge_->state.status); }
    // One speed only. A rate of 0 stands for a pause, as MPRIS asks; any other is ignored.
    double Rate() const { return 1.0; }
    void SetRate(double rate) {
        if (rate == 0.0) bridge_->Queue(RemoteCommand::Pause);
    }
    QVariantMap Metadata() const { return MetadataOf(bridge_->state); }
    double Volume() const { return bridge_->state.volume; }
    void SetVolume(double v) {
        if (std::isnan(v)) return;
        bridge_->Queue(
            RemoteRequest{.command = RemoteCommand::SetVolume, .volume = std::clamp(v, 0.0, 1.0)});
    }
    qlonglong Position() const { return bridge_->state.positionUs; }
    bool No() const { return false; }
    bool Yes() const { return true; }
    bool CanPlay() const { return bridge_->state.canPlay; }
    bool CanPause() const { return bridge_->state.canPause; }
    bool CanSeek() const { return bridge_->state.canSeek; }

  public Q_SLOTS:
    void Next() {}
    void Previous() {}
    void Pause() { bridge_->Queue(RemoteCommand::Pause); }
    void PlayPause() { bridge_->Queue(RemoteCommand::PlayPause); }
    void Stop() { bridge_->Queue(RemoteCommand::Stop); }
    void Play() { bridge_->Queue(RemoteCommand::Play); }
    void Seek(qlonglong Offset) {
        bridge_->Queue(RemoteRequest{.command = RemoteCommand::Seek, .offsetUs = Offset});
    }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        bridge_->Queue(RemoteRequest{.command = RemoteCommand::SetPosition,
                                     .positionUs = Position,
                                     .trackNumber = TrackNumberOf(TrackId.path())});
    }
    // A local file, opened as a dropped one is; anything else is answered with an error.
    void OpenUri(const QString& Uri, const QDBusMessage& message) {
        bridge_->QueueOpen({Uri}, message);
    }

  Q_SIGNALS:
    void Seeked(qlonglong Position);

  private:
    Bridge* bridge_;
};

class BusRemote : public MediaRemote {
  public:
    BusRemote(std::unique_ptr<Bridge> bridge, QString applicationPath, PlayerAdaptor* player)
        : bridge_(std::move(bridge)),
          applicationPath_(std::move(applicationPath)),
          player_(player) {}
    ~BusRemote() override {
        bridge_->bus.unregisterObject(ObjectPath);
        bridge_->bus.unregisterObject(applicationPath_);
    }

    std::optional<RemoteRequest> TakeRequest() override {
        if (bridge_->queue.empty()) return std::nullopt;
        RemoteRequest r = bridge_->queue.front();
        bridge_->queue.pop_front();
        return r;
    }

    void Publish(const RemoteState& s) override {
        const RemoteState old = bridge_->state;
        bridge_->state = s;
        QVariantMap changed;
        if (s.status != old.status) changed.insert("PlaybackStatus", StatusText(s.status));
        if (s.hasTrack != old.hasTrack || s.trackNumber != old.trackNumber ||
            s.title != old.title || s.path != old.path || s.lengthUs != old.lengthUs) {
            changed.insert("Metadata", MetadataOf(s));
        }
        if (s.volume != old.volume) changed.insert("Volume", s.volume);
        if (s.canPlay != old.canPlay) changed.insert("CanPlay", s.canPlay);
        if (s.canPause != old.canPause) changed.insert("CanPause", s.canPause);
        if (s.canSeek != old.canSeek) changed.insert("CanSeek", s.canSeek);
        Announce(PlayerInterface, changed);
        QVariantMap root;
        if (s.fullScreen != old.fullScreen) root.insert("Fullscreen", s.fullScreen);
        if (s.canSetFullScreen != old.canSetFullScreen)
            root.insert("CanSetFullscreen", s.canSetFullScreen);
        Announce(RootInterface, root);
    }

    void AnnounceSeek(std::int64_t positionUs) override {
        if (player_) Q_EMIT player_->Seeked(positionUs);
    }

  private:
    void Announce(const QString& interface, const QVariantMap& changed) {
        if (changed.isEmpty()) return;
        QDBusMessage signal = QDBusMessage::createSignal(
            ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << interface << changed << QStringList{};
        bridge_->bus.send(signal);
    }

    std::unique_ptr<Bridge> bridge_;
    QString applicationPath_;
    PlayerAdaptor* player_ = nullptr;
};

// The object path of an application id: "/" and the id with its dots as slashes.
QString ApplicationPath(const QString& id) {
    return QLatin1Char('/') + QString(id).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// No session bus: nothing asks, nothing listens.
class NoRemote : public MediaRemote {
  public:
    std::optional<RemoteRequest> TakeRequest() override { return std::nullopt; }
    void Publish(const RemoteState&) override {}
    void AnnounceSeek(std::int64_t) override {}
};

}  // namespace

std::unique_ptr<MediaRemote> MakeMediaRemote(const RemoteIdentity& who) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::make_unique<NoRemote>();

    auto bridge = std::make_unique<Bridge>(bus);
    bridge->identity = QString::fromStdString(who.identity);
    bridge->applicationId = QString::fromStdString(who.applicationId);
    for (const std::string& type : who.mimeTypes) bridge->mimeTypes << QString::fromStdString(type);
    auto* mpris = new QObject(bridge.get());
    new RootAdaptor(mpris, bridge.get());
    auto* player = new PlayerAdaptor(mpris, bridge.get());
    if (!bus.registerObject(ObjectPath, mpris, QDBusConnection::ExportAdaptors)) {
        return std::make_unique<NoRemote>();
    }
    // The object first, then the name: a desktop that sees the name finds the object.
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromStdString(who.busName);
    if (!bus.registerService(name) &&
        !bus.registerService(name + QStringLiteral(".instance") +
                             QString::number(QCoreApplication::applicationPid()))) {
        bus.unregisterObject(ObjectPath);
        return std::make_unique<NoRemote>();
    }
    // The application's own name, which D-Bus activation waits for: a call sent to a
    // starting player is delivered once this copy runs. Without it the remote still serves.
    const QString applicationPath = ApplicationPath(bridge->applicationId);
    auto* application = new QObject(bridge.get());
    new dbus::ApplicationAdaptor(application, bridge.get());
    if (!bridge->applicationId.isEmpty() &&
        bus.registerObject(applicationPath, application, QDBusConnection::ExportAdaptors) &&
        !bus.registerService(bridge->applicationId)) {
        bus.unregisterObject(applicationPath);
    }
    return std::make_unique<BusRemote>(std::move(bridge), applicationPath, player);
}

}  // namespace platform

#include "mpris_remote.moc"
