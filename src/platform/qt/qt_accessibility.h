// Internal to the Qt window layer: what assistive technology learns of the controls.
#pragma once

#include <string>

#include "platform/window_layer.h"

class QWidget;

namespace platform::qt {

// Installs the interfaces that give image controls their role and the seek bar its value;
// once, after the application object exists. Costs nothing while no assistive technology
// listens.
void InstallAccessibility();

// The control whose press action assistive technology ran, oldest first; nullptr when
// there is none (a control deleted since is skipped).
QWidget* TakeAccessiblePress();

// Sets a control's role, name and description; a Button's name is its tooltip too.
void Describe(QWidget& control, AccessibleRole role, const std::string& name,
              const std::string& description);

}  // namespace platform::qt
