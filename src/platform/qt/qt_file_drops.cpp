#include "platform/qt/qt_file_drops.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "platform/qt/qt_top_window.h"

namespace platform::qt {

std::string FirstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // What the open-file dialog would let through: an existing entry that is no folder.
        if (path.isEmpty() || !info.exists() || info.isDir()) continue;
        return path.toStdString();
    }
    return {};
}

FileDrops::FileDrops() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

std::string FileDrops::Take() { return std::exchange(pending_, std::string()); }

bool FileDrops::eventFilter(QObject* object, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget || !dynamic_cast<const TopWindow*>(widget->window())) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    // The player does not act while a box waits for an answer; a drop then would be acted
    // on long after the user made it.
    std::string path =
        QApplication::activeModalWidget() ? std::string() : FirstLocalFile(drop->mimeData());
    if (path.empty()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) pending_ = std::move(path);
    return true;
}

}  // namespace platform::qt
