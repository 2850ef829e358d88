// Modal requesters with Qt's own widgets. Both run a local event loop (exec), so timers keep
// firing while the user answers.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/qt/requesters_qt.h"
#include "platform/requesters_factory.h"

namespace platform {

namespace {

QWidget* Owner() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return QApplication::activeWindow();
}

// A dialog centres itself on its owner. The owner may be parked outside every screen (the
// transport window in full-screen mode), which would leave a modal box nobody can reach:
// then it goes to the middle of the primary screen instead.
void KeepOnScreen(QDialog& dialog, QWidget* owner) {
    if (owner && QGuiApplication::screenAt(owner->frameGeometry().center())) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    dialog.adjustSize();
    QRect box(QPoint(0, 0), dialog.size());
    box.moveCenter(screen->availableGeometry().center());
    dialog.move(box.topLeft());
}

// The program keeps no settings between runs, but Qt's file dialog stores its history, last
// folder and layout in the user's configuration folder when it closes. Every settings file
// of this process is pointed into a folder that cannot exist (/dev/null is no folder, for
// root either), so the dialog reads nothing and its writes fail quietly.
void KeepNoSettings() {
    static const bool done = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, nowhere);
            }
        }
        return true;
    }();
    (void)done;
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

class QtRequesters : public Requesters {
  public:
    void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
        QWidget* owner = Owner();
        QMessageBox box(icon == BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                        FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);  // exactly as given, never read as markup
        KeepOnScreen(box, owner);
        box.exec();
    }

    std::string OpenFile(const std::string& title, const std::string& initialFile,
                         const std::string& filters, int preselected) override {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
        KeepNoSettings();
        QWidget* owner = Owner();
        QFileDialog dialog(owner, FromUtf8(title));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        QStringList nameFilters;
        for (const std::string& filter : QtNameFilters(filters)) nameFilters << FromUtf8(filter);
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            if (preselected >= 1 && preselected <= nameFilters.size())
                dialog.selectNameFilter(nameFilters[preselected - 1]);
        }
        if (!initialFile.empty()) dialog.selectFile(FromUtf8(initialFile));
        KeepOnScreen(dialog, owner);
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
    }
};

}  // namespace

std::vector<std::string> QtNameFilters(const std::string& filters) {
    const QStringList parts = FromUtf8(filters).split(QLatin1Char('|'));
    std::vector<std::string> out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
            const QString trimmed = pattern.trimmed();
            if (trimmed.isEmpty()) continue;
            // "*.*" is every file where the list comes from; here it would miss names
            // without a dot.
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        const QString filter = parts[i].trimmed() + QStringLiteral(" (") +
                               patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        out.push_back(filter.toStdString());
    }
    return out;
}

std::unique_ptr<Requesters> MakeRequesters() { return std::make_unique<QtRequesters>(); }

}  // namespace platform
