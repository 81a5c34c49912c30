#include "gui/qt/stop_watcher.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

#include "platform/stop_request.h"

namespace velmora {
namespace {

void RequestEnd() { platform::RequestStop(platform::StopRequest::kTerminate); }

}  // namespace

StopWatcher::StopWatcher(QWidget& window, std::chrono::milliseconds interval) : window_(window) {
    // A signal handler may do nearly nothing, so the request is polled here; the walk itself
    // looks at it for every entry.
    connect(&timer_, &QTimer::timeout, this, &StopWatcher::CloseWhenAsked);
    timer_.start(interval);
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application != nullptr) {
        connect(application, &QGuiApplication::commitDataRequest, this,
                [](QSessionManager&) { RequestEnd(); });
        connect(application, &QCoreApplication::aboutToQuit, this, &RequestEnd);
    }
}

void StopWatcher::CloseWhenAsked() {
    if (!platform::ProgramEndRequested()) return;  // a window's Stop ends only its run
    timer_.stop();
    // While a run goes on, the window waits for it to end (at its next entry) and then closes.
    window_.close();
}

}  // namespace velmora
