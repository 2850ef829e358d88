// Modal requesters. Both block the caller until the user answers; timers keep firing.
#pragma once

#include <string>

namespace platform {

enum class BoxIcon { Error, Information };

class Requesters {
  public:
    virtual ~Requesters() = default;
    // A message box with one OK button, owned by our active window if there is one.
    virtual void MessageBox(const std::string& caption, const std::string& text, BoxIcon icon) = 0;
    // The open-file dialog for one existing file. filters: "label|patterns|label|patterns"
    // with patterns separated by ';'; preselected counts pairs from 1. Returns the chosen
    // path (UTF-8) or "" when cancelled.
    virtual std::string OpenFile(const std::string& title, const std::string& initialFile,
                                 const std::string& filters, int preselected) = 0;
};

}  // namespace platform
