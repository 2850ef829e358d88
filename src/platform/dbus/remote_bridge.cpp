#include "platform/dbus/remote_bridge.h"

#include <QFileInfo>
#include <QUrl>

namespace platform::dbus {

namespace {

// A desktop that floods us loses what is beyond this.
constexpr std::size_t MaxQueued = 64;

// What a URI gives the player: a path, or the error to answer with and why.
struct LocalFile {
    QString path;
    QString error;
    QString why;
};

LocalFile Refusal(const char* error, const QString& why) {
    return {.path = QString(), .error = QString::fromLatin1(error), .why = why};
}

LocalFile LocalFileOf(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) {
        return Refusal("org.freedesktop.DBus.Error.NotSupported",
                       QStringLiteral("Only local files open: ") + uri);
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return Refusal("org.freedesktop.DBus.Error.FileNotFound",
                       QStringLiteral("No such file: ") + path);
    }
    if (info.isDir()) {
        return Refusal("org.freedesktop.DBus.Error.InvalidArgs",
                       QStringLiteral("A folder, not a file: ") + path);
    }
    return {.path = path, .error = QString(), .why = QString()};
}

}  // namespace

void Bridge::Queue(RemoteRequest r) {
    if (queue.size() < MaxQueued) queue.push_back(std::move(r));
}

void Bridge::QueueOpen(const QStringList& uris, const QDBusMessage& message) {
    LocalFile first =
        Refusal("org.freedesktop.DBus.Error.InvalidArgs", QStringLiteral("No file named"));
    for (qsizetype i = 0; i < uris.size(); ++i) {
        const LocalFile file = LocalFileOf(uris[i]);
        if (!file.path.isEmpty()) {
            Queue(RemoteRequest{.command = RemoteCommand::Open, .path = file.path.toStdString()});
            return;
        }
        if (i == 0) first = file;
    }
    message.setDelayedReply(true);
    bus.send(message.createErrorReply(first.error, first.why));
}

}  // namespace platform::dbus
