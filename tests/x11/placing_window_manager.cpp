/*
 * Takes the window manager's role on an X display over its own xcb connection and answers the map
 * and configure requests the server redirects to it. The constructor claims that role and ties the
 * connection's socket to the Qt event loop, so requests are handled in HandleEvents as they
 * arrive. Title and Position ask the server directly and wait for the reply, then run HandleEvents
 * themselves. Both depend on the role having been claimed and otherwise return an empty string or
 * (-1, -1).
 */
#include "placing_window_manager.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

PlacingWindowManager::PlacingWindowManager(QPoint place) : place_(place) {
  int screen_number = 0;
  connection_ = xcb_connect(nullptr, &screen_number);
  // A failed connection is still an object that must be disconnected, so it stays in connection_
  // for the destructor.
  if (xcb_connection_has_error(connection_) != 0)
    return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i)
    xcb_screen_next(&screens);
  root_ = screens.data->root;
  // Only one client may redirect the root's children: this fails where a
  // window manager runs already.
  const std::uint32_t mask =
      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // The checked request waits for the server's answer, so running_ is settled when the constructor
  // returns.
  xcb_generic_error_t* error = xcb_request_check(
      connection_,
      xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
  if (error != nullptr) {
    std::free(error);
    return;
  }
  running_ = true;
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &PlacingWindowManager::HandleEvents);
}

PlacingWindowManager::~PlacingWindowManager() {
  // The notifier watches the connection's descriptor, which xcb_disconnect closes, so it has to go
  // first.
  notifier_.reset();
  if (connection_ != nullptr)
    xcb_disconnect(connection_);
}

void PlacingWindowManager::HandleEvents() {
  // Drains the whole queue: xcb can read several events from the socket at once, and the notifier
  // does not fire again for those already read.
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // The top bit only marks an event sent by another client; without the mask such an event would
    // match no case.
    switch (event->response_type & ~0x80) {
      case XCB_MAP_REQUEST: {
        const auto* request = reinterpret_cast<xcb_map_request_event_t*>(event);
        // A window that asks for its own position keeps it.
        if (!AsksForPosition(request->window)) {
          const std::uint32_t position[] = {static_cast<std::uint32_t>(place_.x()),
                                            static_cast<std::uint32_t>(place_.y())};
          // Moved before it is mapped, so the window first appears at its place. The redirected
          // map request has shown nothing yet; the call below does that.
          xcb_configure_window(connection_, request->window,
                               XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        }
        xcb_map_window(connection_, request->window);
        break;
      }
      case XCB_CONFIGURE_REQUEST: {
        const auto* request = reinterpret_cast<xcb_configure_request_event_t*>(event);
        // The values in the order of the mask's bits, as the request has them.
        std::vector<std::uint32_t> values;
        // The server reads one value per set bit, with no gaps. A mask of 5 (x and width) gives
        // two values, x then width.
        const std::uint16_t mask = request->value_mask;
        if (mask & XCB_CONFIG_WINDOW_X)
          values.push_back(static_cast<std::uint32_t>(request->x));
        if (mask & XCB_CONFIG_WINDOW_Y)
          values.push_back(static_cast<std::uint32_t>(request->y));
        if (mask & XCB_CONFIG_WINDOW_WIDTH)
          values.push_back(request->width);
        if (mask & XCB_CONFIG_WINDOW_HEIGHT)
          values.push_back(request->height);
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
          values.push_back(request->border_width);
        if (mask & XCB_CONFIG_WINDOW_SIBLING)
          values.push_back(request->sibling);
        if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
          values.push_back(request->stack_mode);
        xcb_configure_window(connection_, request->window, mask, values.data());
        break;
      }
      default:
        break;
    }
    std::free(event);
  }
  // Requests wait in xcb's output buffer; unflushed, the program's window might never get mapped.
  xcb_flush(connection_);
}

bool PlacingWindowManager::AsksForPosition(quint32 window) {
  // WM_NORMAL_HINTS: the first word holds the flags; USPosition is bit 0,
  // PPosition bit 2.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_ANY, 0, 1),
      nullptr);
  // A window without the property still gets a reply, with length 0, and so counts as not asking.
  if (reply == nullptr)
    return false;
  bool asks = false;
  if (xcb_get_property_value_length(reply) >= 4) {
    std::uint32_t flags = 0;
    std::memcpy(&flags, xcb_get_property_value(reply), sizeof flags);
    asks = (flags & (1u << 0 | 1u << 2)) != 0;
  }
  std::free(reply);
  return asks;
}

quint32 PlacingWindowManager::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr)
    return XCB_ATOM_NONE;
  const quint32 atom = reply->atom;
  std::free(reply);
  return atom;
}

QString PlacingWindowManager::Title(quint32 window) {
  if (!running_)
    return QString();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 0, 1024),
      nullptr);
  if (reply == nullptr)
    return QString();
  QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply));
  std::free(reply);
  HandleEvents();  // what came in while waiting for the reply
  return title;
}

QPoint PlacingWindowManager::Position(quint32 window) {
  if (!running_)
    return QPoint(-1, -1);
  xcb_get_geometry_reply_t* reply =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  if (reply == nullptr)
    return QPoint(-1, -1);
  // Coordinates are relative to the parent, which is the root here since no frame is put around
  // the window.
  const QPoint position(reply->x, reply->y);
  std::free(reply);
  HandleEvents();
  return position;
}
