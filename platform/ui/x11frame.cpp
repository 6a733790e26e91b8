#include "platform/ui/x11frame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Free>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return r ? r->atom : XCB_ATOM_NONE;
}

// The property's 32-bit values, empty where the window has none.
std::vector<uint32_t> property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type, uint32_t count)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, count), nullptr));
    if (!r || r->format != 32 || r->type != type)
        return {};
    const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// A window manager that follows the desktop conventions names its own
// window on the root, and that window names itself again.
bool managerRuns(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto own = property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (own.empty())
        return false;
    const auto again = property(c, own[0], check, XCB_ATOM_WINDOW, 1);
    return !again.empty() && again[0] == own[0];
}

} // namespace

bool X11WindowManagerRuns(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    xcb_connection_t *c = x11->connection();
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, xcb_window_t(window->winId())), nullptr));
    return tree && managerRuns(c, tree->root);
}

std::optional<QMargins> X11FrameExtents(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t *c = x11->connection();
    const auto win = xcb_window_t(window->winId());
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, win), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t root = tree->root;
    if (!managerRuns(c, root))
        return QMargins();
    // One that does not offer to tell is not waited for.
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const auto offered = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (std::find(offered.begin(), offered.end(), request) == offered.end())
        return std::nullopt;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    // Asked anew each time: the frame depends on the window's kind and on
    // whether it can be resized, which can change before it is mapped.
    xcb_delete_property(c, win, extents);
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = win;
    ask.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&ask));
    xcb_flush(c);
    // The answer is a property on the window: left, right, top, bottom.
    QElapsedTimer waited;
    waited.start();
    do {
        const auto v = property(c, win, extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4)
            return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        QThread::msleep(2);
    } while (waited.elapsed() < 2000);
    return std::nullopt;
}
