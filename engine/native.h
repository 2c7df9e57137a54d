#pragma once

// Native services: alerts, the browser, the mail composer, a web view, the app's exit.
// On desktops alerts are drawn by the engine above everything and can be pressed by
// the automation driver.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Alert {
    int id = 0;
    std::string title, message;
    std::vector<std::string> buttons;
    // 1-based button index, or 0 when dismissed without a button.
    std::function<void(int button)> onComplete;
};

// An address the game asked the platform to open: a page ("url") or a mail ("mail",
// its mailto address), at engine ms `time`.
struct Opened {
    std::string kind, address;
    double time = 0;
};

struct MailOptions {
    std::string to, subject, body;
};

class Native {
public:
    // Non-blocking: returns at once; the callback runs when a button is pressed.
    int showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                  std::function<void(int button)> onComplete);
    const std::vector<Alert>& alerts() const { return alerts_; }
    bool pressAlertButton(int button);  // on the top alert; false when none or out of range
    bool dismissAlert();
    void cancelAlert(int id);

    // Only http, https and mailto addresses are opened. Returns false when refused or failed.
    bool openURL(const std::string& url);
    bool showMail(const MailOptions& mail);
    // Addresses asked to open, in order (the headless build opens nothing).
    const std::vector<Opened>& opened() const { return opened_; }

    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

    bool headless = true;

private:
    std::vector<Alert> alerts_;
    bool open(const std::string& kind, const std::string& url);

    std::vector<Opened> opened_;
    int nextId_ = 1;
    bool exitRequested_ = false;
};

}  // namespace engine
