// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/X11KeyState.h"

#include "platform/EventPlatform.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lirabel::platform::x11 {

namespace {

// Answers key and left-button polls from one cached reading of the X server. keyIsDown calls
// refresh only while fresh_ is false and refresh sets it, so later polls share that reading until
// the flag is cleared. The keyboard mapping, which links codes to keycodes, outlasts the key
// states and is asked for again once mappingLifetime has passed. Reply owns what xcb returns,
// which must be released with std::free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

X11KeyState::X11KeyState(xcb_connection_t* connection) : connection_(connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    if (screens.rem > 0) root_ = screens.data->root;
}

bool X11KeyState::keyIsDown(int code) {
    if (!fresh_) refresh();
    if (code == key::leftMouse) return leftButton_;
    return map_.anyDown(code, down_);
}

void X11KeyState::refresh() {
    // Set before the queries, so a failed one is not repeated by every further poll of the same
    // pass.
    fresh_ = true;
    const auto now = std::chrono::steady_clock::now();
    const bool takeMap = !haveMap_ || now - mapTakenAt_ >= mappingLifetime;

    // All requests go out before the first reply is awaited: one round trip in all.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    xcb_get_keyboard_mapping_cookie_t mapCookie{};
    if (takeMap) {
        // Both ends count: keycodes 8..255 make 248, which still fits the request's 8-bit count.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        mapCookie =
            xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count));
    }
    const xcb_query_keymap_cookie_t keysCookie = xcb_query_keymap(connection_);
    const xcb_query_pointer_cookie_t pointerCookie = xcb_query_pointer(connection_, root_);

    if (takeMap) {
        const Reply<xcb_get_keyboard_mapping_reply_t> mapping{
            xcb_get_keyboard_mapping_reply(connection_, mapCookie, nullptr)};
        // Without a reply the previous map stays in use and mapTakenAt_ is unchanged, so the next
        // refresh asks again.
        if (mapping) {
            const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
            const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
            map_.build(setup->min_keycode, mapping->keysyms_per_keycode,
                       std::span<const std::uint32_t>(keysyms, static_cast<std::size_t>(length)));
            haveMap_ = true;
            mapTakenAt_ = now;
        }
    }

    // A failed query (the connection lost) reads as every key up, so no loop waits on a key
    // that can no longer be seen.
    const Reply<xcb_query_keymap_reply_t> keys{xcb_query_keymap_reply(connection_, keysCookie, nullptr)};
    down_ = keys ? KeyboardMap::keycodesDown(KeyboardMap::KeyBits(keys->keys, 32)) : KeyboardMap::Keycodes{};
    const Reply<xcb_query_pointer_reply_t> pointer{
        xcb_query_pointer_reply(connection_, pointerCookie, nullptr)};
    leftButton_ = pointer && (pointer->mask & XCB_BUTTON_MASK_1) != 0;
}

} // namespace lirabel::platform::x11
