// MPRIS 2 on the session bus: the root and Player interfaces at /org/mpris/MediaPlayer2.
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
#include <deque>
#include <memory>

#include "platform/session_factory.h"

namespace platform {

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString NoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// Track ids live under the player's own path (the MPRIS namespace is reserved).
const QString TrackPrefix = QStringLiteral("/org/minnow/Player/Track/");
// A desktop that floods us loses what is beyond this; the player drains the queue every pass.
constexpr std::size_t MaxQueued = 64;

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

// The exported object: the queue of requests and the state last published.
class Bridge : public QObject {
  public:
    std::deque<RemoteRequest> queue;
    RemoteState state;
    QString identity;
    QString desktopEntry;

    void Queue(RemoteRequest r) {
        if (queue.size() < MaxQueued) queue.push_back(r);
    }
    void Queue(RemoteCommand c) { Queue(RemoteRequest{.command = c}); }
};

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

  public:
    explicit RootAdaptor(Bridge* bridge) : QDBusAbstractAdaptor(bridge), bridge_(bridge) {}
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return bridge_->identity; }
    QString DesktopEntry() const { return bridge_->desktopEntry; }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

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
    explicit PlayerAdaptor(Bridge* bridge) : QDBusAbstractAdaptor(bridge), bridge_(bridge) {}
    QString PlaybackStatus() const { return StatusText(bridge_->state.status); }
    double Rate() const { return 1.0; }
    void SetRate(double) {}  // one speed only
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
    // Media come through the open-file dialog only.
    void OpenUri(const QString& Uri) { Q_UNUSED(Uri); }

  Q_SIGNALS:
    void Seeked(qlonglong Position);

  private:
    Bridge* bridge_;
};

class BusRemote : public MediaRemote {
  public:
    BusRemote(QDBusConnection bus, std::unique_ptr<Bridge> bridge)
        : bus_(std::move(bus)), bridge_(std::move(bridge)) {
        player_ = bridge_->findChild<PlayerAdaptor*>();
    }
    ~BusRemote() override { bus_.unregisterObject(ObjectPath); }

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
        if (changed.isEmpty()) return;
        QDBusMessage signal = QDBusMessage::createSignal(
            ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"));
        signal << PlayerInterface << changed << QStringList{};
        bus_.send(signal);
    }

    void AnnounceSeek(std::int64_t positionUs) override {
        if (player_) Q_EMIT player_->Seeked(positionUs);
    }

  private:
    QDBusConnection bus_;
    std::unique_ptr<Bridge> bridge_;
    PlayerAdaptor* player_ = nullptr;
};

// No session bus: nothing asks, nothing listens.
class NoRemote : public MediaRemote {
  public:
    std::optional<RemoteRequest> TakeRequest() override { return std::nullopt; }
    void Publish(const RemoteState&) override {}
    void AnnounceSeek(std::int64_t) override {}
};

}  // namespace

std::unique_ptr<MediaRemote> MakeMediaRemote(const std::string& busName,
                                             const std::string& identity,
                                             const std::string& desktopEntry) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::make_unique<NoRemote>();

    auto bridge = std::make_unique<Bridge>();
    bridge->identity = QString::fromStdString(identity);
    bridge->desktopEntry = QString::fromStdString(desktopEntry);
    new RootAdaptor(bridge.get());
    new PlayerAdaptor(bridge.get());
    if (!bus.registerObject(ObjectPath, bridge.get(), QDBusConnection::ExportAdaptors)) {
        return std::make_unique<NoRemote>();
    }
    // The object first, then the name: a desktop that sees the name finds the object.
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromStdString(busName);
    if (!bus.registerService(name) &&
        !bus.registerService(name + QStringLiteral(".instance") +
                             QString::number(QCoreApplication::applicationPid()))) {
        bus.unregisterObject(ObjectPath);
        return std::make_unique<NoRemote>();
    }
    return std::make_unique<BusRemote>(bus, std::move(bridge));
}

}  // namespace platform

#include "mpris_remote.moc"
