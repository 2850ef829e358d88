// Internal to the Qt window layer: files dropped on the layer's windows.
#pragma once

#include <QObject>

#include <string>

class QMimeData;

namespace platform::qt {

// Watches the application's drag-and-drop events on the layer's top-level windows (each must
// accept drops) and keeps the file of the last drop until it is taken. A drag is accepted
// only when it carries a local file, so the desktop shows at once whether a drop would count.
class FileDrops final : public QObject {
  public:
    FileDrops();  // installs itself as the application's event filter
    // The file of the last drop since the previous call, "" for none.
    std::string Take();

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    std::string pending_;
};

// The first of the data's URLs that names an existing local entry other than a folder
// (UTF-8), "" when there is none.
std::string FirstLocalFile(const QMimeData* data);

}  // namespace platform::qt
