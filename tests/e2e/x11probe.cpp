// SPDX-License-Identifier: GPL-3.0-or-later
// What the end-to-end tests need of the X server beyond xdotool:
//   x11probe close WINDOW          ask the window to close, as a window manager's close button does
//   x11probe pixel WINDOW X Y ...  print "R G B" of each point, in the window's own coordinates
//   x11probe size WINDOW           print the window's width and height
//   x11probe shot WINDOW FILE      write the window's picture to FILE as a binary PPM
//   x11probe watch WINDOW X Y MS   print "ready", then, once the point's colour changes, the
//                                  monotonic clock's seconds at which it was first seen changed
//                                  ("timeout" after MS milliseconds)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

int closeWindow(xcb_connection_t* c, xcb_window_t w) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // One round trip, so the message has reached the server before we disconnect.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}

int pixels(xcb_connection_t* c, xcb_window_t w, int argc, char** argv) {
    for (int i = 0; i + 1 < argc; i += 2) {
        const auto x = static_cast<int16_t>(std::atoi(argv[i]));
        const auto y = static_cast<int16_t>(std::atoi(argv[i + 1]));
        Reply<xcb_get_image_reply_t> img(
            xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, x, y, 1, 1, ~0u), nullptr),
            &std::free);
        if (!img) return 1;
        const uint8_t* p = xcb_get_image_data(img.get());
        std::printf("%d %d %d\n", p[2], p[1], p[0]); // 24/32-bit TrueColor: B G R x
    }
    return 0;
}

bool pixelAt(xcb_connection_t* c, xcb_window_t w, int16_t x, int16_t y, uint8_t (&bgr)[3]) {
    Reply<xcb_get_image_reply_t> img(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, x, y, 1, 1, ~0u), nullptr),
        &std::free);
    if (!img) return false;
    std::memcpy(bgr, xcb_get_image_data(img.get()), 3);
    return true;
}

int watch(xcb_connection_t* c, xcb_window_t w, char** argv) {
    const auto x = static_cast<int16_t>(std::atoi(argv[0]));
    const auto y = static_cast<int16_t>(std::atoi(argv[1]));
    const auto timeout = std::chrono::milliseconds(std::atoi(argv[2]));
    uint8_t first[3], now[3];
    if (!pixelAt(c, w, x, y, first)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < timeout) {
        if (!pixelAt(c, w, x, y, now)) return 1;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(int{now[i]} - int{first[i]}) > 40) {
                const auto seen = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("%.6f\n", std::chrono::duration<double>(seen).count());
                return 0;
            }
        }
    }
    std::printf("timeout\n");
    return 0;
}

int size(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    if (!g) return 1;
    std::printf("%d %d\n", g->width, g->height);
    return 0;
}

int shot(xcb_connection_t* c, xcb_window_t w, const char* path) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    if (!g) return 1;
    Reply<xcb_get_image_reply_t> img(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
                            nullptr),
        &std::free);
    if (!img) return 1;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", g->width, g->height);
    const uint8_t* p = xcb_get_image_data(img.get());
    for (int i = 0; i < g->width * g->height; ++i, p += 4) {
        const unsigned char rgb[3] = {p[2], p[1], p[0]};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: x11probe close|pixel|size|shot|watch WINDOW [X Y ... | FILE | X Y MS]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const auto w = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    int rc = 2;
    if (std::strcmp(argv[1], "close") == 0) rc = closeWindow(c, w);
    if (std::strcmp(argv[1], "pixel") == 0) rc = pixels(c, w, argc - 3, argv + 3);
    if (std::strcmp(argv[1], "size") == 0) rc = size(c, w);
    if (std::strcmp(argv[1], "shot") == 0 && argc > 3) rc = shot(c, w, argv[3]);
    if (std::strcmp(argv[1], "watch") == 0 && argc > 5) rc = watch(c, w, argv + 3);
    xcb_disconnect(c);
    return rc;
}
