// Internal to the D-Bus remote: org.freedesktop.Application, how desktops start a
// DBusActivatable program and hand it files (the program reads no command line).
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/dbus/remote_bridge.h"

namespace platform::dbus {

class ApplicationAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

  public:
    // Exports on object, which it becomes a child of; bridge outlives it.
    ApplicationAdaptor(QObject* object, Bridge* bridge)
        : QDBusAbstractAdaptor(object), bridge_(bridge) {}

  public Q_SLOTS:
    // The desktop's launcher: the player comes to the front.
    void Activate(const QVariantMap& platformData);
    // "Open With" and a double click in the file manager.
    void Open(const QStringList& uris, const QVariantMap& platformData,
              const QDBusMessage& message);
    // The entry declares no actions: answered with an error.
    void ActivateAction(const QString& name, const QVariantList& parameter,
                        const QVariantMap& platformData, const QDBusMessage& message);

  private:
    Bridge* bridge_;
};

}  // namespace platform::dbus
