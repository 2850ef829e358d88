#include "platform/dbus/application_adaptor.h"

namespace platform::dbus {

void ApplicationAdaptor::Activate(const QVariantMap&) { bridge_->Queue(RemoteCommand::Raise); }

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&,
                              const QDBusMessage& message) {
    bridge_->QueueOpen(uris, message);
}

void ApplicationAdaptor::ActivateAction(const QString& name, const QVariantList&,
                                        const QVariantMap&, const QDBusMessage& message) {
    message.setDelayedReply(true);
    bridge_->bus.send(
        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                 QStringLiteral("No such action: ") + name));
}

}  // namespace platform::dbus
