#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace velmora {

// Ends the program as a user closing its window would, when it is asked to stop from outside:
// SIGTERM, SIGINT or SIGHUP (once the platform's stop handlers are installed), or the end of the
// desktop session. A run in progress stops at its next directory entry, leaving its list file
// as it was; then the window closes and saves its settings.
class StopWatcher : public QObject {
  public:
    // Watches on behalf of `window`, looking for a recorded stop request every `interval`.
    explicit StopWatcher(QWidget& window,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(100));

  private:
    void CloseWhenAsked();

    QWidget& window_;
    QTimer timer_;
};

}  // namespace velmora
