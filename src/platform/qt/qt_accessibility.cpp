#include "platform/qt/qt_accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <deque>

#include "platform/qt/qt_image_control.h"
#include "platform/qt/qt_seek_bar.h"
#include "platform/qt/qt_top_window.h"

namespace platform::qt {

namespace {

constexpr const char* RoleProperty = "minnowAccessibleRole";

QAccessible::Role RoleOf(const QWidget& widget) {
    const QVariant role = widget.property(RoleProperty);
    if (!role.isValid()) return QAccessible::NoRole;
    switch (static_cast<AccessibleRole>(role.toInt())) {
        case AccessibleRole::Button:
            return QAccessible::Button;
        case AccessibleRole::Slider:
            return QAccessible::Slider;
        case AccessibleRole::Text:
            return QAccessible::StaticText;
        case AccessibleRole::Picture:
            return QAccessible::Graphic;
    }
    return QAccessible::NoRole;
}

// Presses run through assistive technology, until the window layer takes them.
std::deque<QPointer<QWidget>>& Presses() {
    static std::deque<QPointer<QWidget>> presses;
    return presses;
}
// A screen reader that floods us loses what is beyond this; the player takes them every pass.
constexpr std::size_t MaxPresses = 16;

// A picture control as what it stands for: a button that can be pressed, a text that can
// be read, or a picture.
class AccessibleImage final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit AccessibleImage(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::Role role() const override {
        const QAccessible::Role role = RoleOf(*widget());
        return role == QAccessible::NoRole ? QAccessible::Graphic : role;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return role() == QAccessible::StaticText ? static_cast<QAccessibleTextInterface*>(this)
                                                     : nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // --- a Button's press: queued for the player, which runs the key's click ---
    QStringList actionNames() const override {
        if (role() == QAccessible::Button) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (role() != QAccessible::Button || action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (Presses().size() < MaxPresses) Presses().emplace_back(widget());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // --- a Text's text: its name, read only, one line ---
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    QString Text() const { return widget()->accessibleName(); }
};

// The seek bar: a slider whose value is its position in seconds. A value set from outside
// counts as the user's change, and the player acts on it in its own time.
class AccessibleSeekBar final : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit AccessibleSeekBar(SeekBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return Bar()->Position(); }
    void setCurrentValue(const QVariant& value) override { Bar()->ChangeByUser(value.toInt()); }
    QVariant maximumValue() const override { return std::max(Bar()->Minimum(), Bar()->Maximum()); }
    QVariant minimumValue() const override { return Bar()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

  private:
    SeekBar* Bar() const { return static_cast<SeekBar*>(widget()); }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* bar = dynamic_cast<SeekBar*>(object)) return new AccessibleSeekBar(bar);
    if (auto* image = dynamic_cast<ImageControl*>(object)) return new AccessibleImage(image);
    if (auto* window = dynamic_cast<TopWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

}  // namespace

QWidget* TakeAccessiblePress() {
    auto& presses = Presses();
    while (!presses.empty()) {
        QPointer<QWidget> pressed = presses.front();
        presses.pop_front();
        if (pressed) return pressed;
    }
    return nullptr;
}

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void Describe(QWidget& control, AccessibleRole role, const std::string& name,
              const std::string& description) {
    const QVariant roleValue(static_cast<int>(role));
    if (control.property(RoleProperty) != roleValue) {
        control.setProperty(RoleProperty, roleValue);
        if (QAccessible::isActive()) {
            QAccessibleEvent event(&control, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
    const QString text = QString::fromStdString(name);
    if (control.accessibleName() != text) control.setAccessibleName(text);
    const QString about = QString::fromStdString(description);
    if (control.accessibleDescription() != about) control.setAccessibleDescription(about);
    const QString tip = role == AccessibleRole::Button ? text : QString();
    if (control.toolTip() != tip) {
        control.setToolTip(tip);
        // Tooltips show over a window that is not the active one too, as on any desktop.
        control.window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
}

}  // namespace platform::qt
