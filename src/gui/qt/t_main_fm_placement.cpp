#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "gui/qt/t_main_fm.h"
#include "gui/qt/window_placement.h"

// The parts of TMainFM that keep and restore the window's placement. Qt places a top-level
// window by its frame but sizes it by its client area, and on X11 the frame is known only once
// the window manager has framed the window; the settings keep the frame's place and outer size.

namespace velmora {
namespace {

constexpr std::size_t kRecentBoundsKept = 4;
constexpr int kRestoreTries = 3;
constexpr int kRestoreChecks = 20;
constexpr int kFrameChecks = 40;
constexpr int kFrameSettleChecks = 6;
constexpr auto kCheckInterval = std::chrono::milliseconds(50);
constexpr Qt::WindowStates kSized = Qt::WindowMinimized | Qt::WindowMaximized;

WindowState StateOf(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return WindowState::kMinimized;
    if (states & Qt::WindowMaximized) return WindowState::kMaximized;
    return WindowState::kNormal;
}

Qt::WindowState QtState(WindowState state) {
    switch (state) {
        case WindowState::kMinimized:
            return Qt::WindowMinimized;
        case WindowState::kMaximized:
            return Qt::WindowMaximized;
        case WindowState::kNormal:
            break;
    }
    return Qt::WindowNoState;
}

// An outer length less the frame's part of it, within the int range whatever was stored.
int ClientLength(int outer, int frame) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{outer} - frame,
                                                     std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void TMainFM::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (!(change->oldState() & Qt::WindowMaximized) && (windowState() & Qt::WindowMaximized)) {
        ForgetBoundsOfAMaximize();
    }
    if ((change->oldState() & kSized) && !(windowState() & kSized) && normal_bounds_.isValid()) {
        // Back to normal: after Qt has placed the window by its own idea of the normal bounds,
        // put it where it was before it was maximized.
        const QRect normal = normal_bounds_;
        restoring_to_ = normal.topLeft();
        restore_tries_ = kRestoreTries;
        restore_checks_ = kRestoreChecks;
        QMetaObject::invokeMethod(
            this, [this, normal] { resize(normal.size()); }, Qt::QueuedConnection);
        // The frame's new size arrives with no event of its own, so the place is looked at a
        // few times; after that, moves are the user's own.
        restore_timer_.start(kCheckInterval);
        // A window shown maximized sees its normal frame only now.
        if (estimated_frame_) {
            sized_frame_ = KnownFrame();
            StartFrameChecks();
        }
    }
}

void TMainFM::RestoreNormalPlace() {
    if (--restore_checks_ <= 0 || restore_tries_ <= 0 || (windowState() & kSized)) {
        restore_timer_.stop();
        return;
    }
    // Reached, but the window manager may still change the frame and with it the place.
    if (pos() == restoring_to_) return;
    --restore_tries_;
    move(restoring_to_);
}

void TMainFM::KeepNormalBounds() {
    if (!isVisible() || (windowState() & (kSized | Qt::WindowFullScreen))) return;
    const std::optional<QMargins> frame = KnownFrame();
    RememberNormalBounds(QRect(pos(), size()), frame);
    if (estimated_frame_ && !restore_timer_.isActive() && size() != estimated_client_) {
        // Sized by someone else before the frame was made right: that size stays, with the
        // frame as it is known now, or else the estimate.
        normal_frame_ = frame ? *frame : *estimated_frame_;
        estimated_frame_.reset();
        frame_timer_.stop();
    }
    if (frame) normal_frame_ = *frame;
}

void TMainFM::RememberNormalBounds(const QRect& bounds, const std::optional<QMargins>& frame) {
    if (bounds == normal_bounds_) return;
    normal_bounds_ = bounds;
    recent_normal_bounds_.push_back({bounds, frame});
    if (recent_normal_bounds_.size() > kRecentBoundsKept) recent_normal_bounds_.pop_front();
}

void TMainFM::ForgetBoundsOfAMaximize() {
    // A window manager may move and resize the window onto the whole screen before it says
    // that the window is maximized; until then they looked like normal bounds. The normal
    // bounds are the last ones before those steps, which changed both the place and the size.
    // Its frame may already be the maximized one too: the normal frame is the one known when
    // the window first had the normal bounds.
    ForgetBoundsOfAMaximizeSteps();
    for (auto place = recent_normal_bounds_.rbegin(); place != recent_normal_bounds_.rend();
         ++place) {
        if (place->bounds == normal_bounds_) {
            if (place->frame) normal_frame_ = *place->frame;
            return;
        }
    }
}

void TMainFM::ForgetBoundsOfAMaximizeSteps() {
    const QRect now(pos(), size());
    const QScreen* where = screen();
    if (normal_bounds_ != now || where == nullptr) return;
    const QRect area = where->availableGeometry();
    const QSize frame = frameGeometry().size();
    if (frame.width() < area.width() || frame.height() < area.height()) return;
    // Moved onto the area's corner already, a step may have kept the normal size there (moved
    // first, then resized): the normal bounds differ in both. Not moved yet (the window manager
    // said it was maximized before it moved the window), only the size has changed.
    const bool moved = now.topLeft() == area.topLeft();
    for (auto place = recent_normal_bounds_.rbegin(); place != recent_normal_bounds_.rend();
         ++place) {
        if (place->bounds.size() == now.size()) continue;
        if (moved && place->bounds.topLeft() == now.topLeft()) continue;
        normal_bounds_ = place->bounds;
        return;
    }
}

std::optional<QMargins> TMainFM::KnownFrame() const {
    const QWindow* handle = windowHandle();
    if (handle == nullptr || !handle->isVisible()) return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull()) return std::nullopt;
    return frame;
}

QMargins TMainFM::NormalFrame() const {
    // While the client size still rests on an estimate, the estimate is what the stored outer
    // size was turned into, so it turns back into the same.
    if (estimated_frame_) return *estimated_frame_;
    if (!(windowState() & (kSized | Qt::WindowFullScreen))) {
        if (const std::optional<QMargins> frame = KnownFrame()) return *frame;
    }
    return normal_frame_;
}

void TMainFM::StartFrameChecks() {
    frame_checks_ = kFrameChecks;
    frame_timer_.start(kCheckInterval);
}

void TMainFM::FitClientToFrame() {
    if (!estimated_frame_ || --frame_checks_ <= 0) {
        frame_timer_.stop();
        return;
    }
    // The window manager tells the frame with no event of its own. A maximized window's frame
    // may lack the borders of the normal one, so only the normal state's frame counts.
    if (windowState() & (kSized | Qt::WindowFullScreen)) return;
    const std::optional<QMargins> frame = KnownFrame();
    if (!frame) return;
    // Just back from maximized, the frame may still be the maximized one; one that has not
    // changed since counts only after a while, for a manager that frames both states alike.
    if (frame == sized_frame_ && frame_checks_ > kFrameChecks - kFrameSettleChecks) return;
    const QMargins estimate = *std::exchange(estimated_frame_, std::nullopt);
    frame_timer_.stop();
    normal_frame_ = *frame;
    const QSize growth(estimate.left() + estimate.right() - frame->left() - frame->right(),
                       estimate.top() + estimate.bottom() - frame->top() - frame->bottom());
    if (!growth.isNull()) resize(estimated_client_ + growth);
}

WindowBounds TMainFM::Bounds() const {
    if (loading_bounds_) return *loading_bounds_;
    const WindowState state = StateOf(windowState());
    // The frame's place and the client size of the normal bounds.
    QRect normal;
    if (normal_bounds_.isValid() && state != WindowState::kNormal) {
        normal = normal_bounds_;
    } else {
        const bool shown_normal = !(windowState() & (kSized | Qt::WindowFullScreen));
        QRect client = shown_normal ? geometry() : normalGeometry();
        if (!client.isValid()) client = geometry();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        normal = QRect(client.topLeft() - QPoint(frame.left(), frame.top()), client.size());
    }
    const QMargins frame = NormalFrame();
    return {normal.x(), normal.y(), normal.width() + frame.left() + frame.right(),
            normal.height() + frame.top() + frame.bottom(), state};
}

void TMainFM::SetBounds(const WindowBounds& bounds) {
    if (loading_bounds_) {
        *loading_bounds_ = bounds;
    } else {
        ApplyBounds(bounds);
    }
}

void TMainFM::ApplyBounds(const WindowBounds& bounds) {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(screen->availableGeometry());
    }
    const std::optional<QMargins> known = KnownFrame();
    const QMargins frame = known ? *known : normal_frame_;
    WindowBounds client = bounds;
    if (bounds.frame_included) {
        client.width = ClientLength(bounds.width, frame.left() + frame.right());
        client.height = ClientLength(bounds.height, frame.top() + frame.bottom());
    }
    const WindowBounds fitted = FitOnScreens(client, areas, frame, minimumSize());
    setWindowState(windowState() & ~kSized);
    move(fitted.left, fitted.top);
    resize(fitted.width, fitted.height);
    // Placed on purpose: no earlier bounds are the normal ones any more.
    normal_bounds_ = QRect(fitted.left, fitted.top, fitted.width, fitted.height);
    recent_normal_bounds_.assign(1, {normal_bounds_, known});
    // An outer size met with a guessed frame is made right once the real frame is known.
    estimated_frame_ =
        bounds.frame_included && !known ? std::optional<QMargins>(frame) : std::nullopt;
    estimated_client_ = normal_bounds_.size();
    sized_frame_.reset();
    if (fitted.state != WindowState::kNormal) {
        setWindowState(windowState() | QtState(fitted.state));
    }
}

}  // namespace velmora
