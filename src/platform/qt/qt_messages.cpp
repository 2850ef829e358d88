#include "platform/qt/qt_messages.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>

namespace platform::qt {

namespace {

QtMessageHandler passOn = nullptr;

bool IsRuntimeFolderWarning(const QString& text) {
    return text.startsWith(QLatin1String("QStandardPaths: ")) &&
           (text.contains(QLatin1String("XDG_RUNTIME_DIR")) ||
            text.contains(QLatin1String("runtime directory")));
}

// Both of the toolkit's reports, from its own connection and from the display library's.
bool IsXConnectionEnd(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke"));
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (IsRuntimeFolderWarning(text)) return;
    if (passOn) passOn(type, context, text);
    if (IsXConnectionEnd(text)) ::_exit(0);
}

}  // namespace

void InstallMessageHandler() {
    QtMessageHandler previous = qInstallMessageHandler(HandleMessage);
    if (previous != HandleMessage) passOn = previous;
}

}  // namespace platform::qt
