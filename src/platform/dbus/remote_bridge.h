// Internal to the D-Bus remote: what its exported objects share. Calls arrive while the
// toolkit dispatches; they only queue requests or read the state the player last published.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

#include "platform/media_remote.h"

namespace platform::dbus {

class Bridge final : public QObject {
  public:
    explicit Bridge(QDBusConnection connection) : bus(std::move(connection)) {}

    QDBusConnection bus;
    std::deque<RemoteRequest> queue;
    RemoteState state;
    QString identity;
    QString applicationId;
    QStringList mimeTypes;

    // Beyond a full queue a request is lost; the player drains it every pass.
    void Queue(RemoteRequest r);
    void Queue(RemoteCommand c) { Queue(RemoteRequest{.command = c}); }
    // Queues an Open of the first of the URIs that names an existing local file that is no
    // folder (of several, as a drop counts them). When there is none, answers the call in
    // message at once with a D-Bus error naming why, and queues nothing.
    void QueueOpen(const QStringList& uris, const QDBusMessage& message);
};

}  // namespace platform::dbus
