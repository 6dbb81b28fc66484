// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/ListenChoices.h"

#include <utility>

namespace lirabel {

// Keeps the listening choices in the form in step with the notes held as heard. Ticks and the
// reference pitch raise the changed flag when they really change; availability raises none and
// leaves the tick alone.
ListenItem& listenItem(Lirabel& app, HeardSource source) {
    return source == HeardSource::microphone ? app.form.listen.microphone : app.form.listen.midiKeyboard;
}

void chooseListenDevice(Lirabel& app, HeardSource source, bool ticked) {
    ListenItem& item = listenItem(app, source);
    if (item.ticked == ticked) return;
    item.ticked = ticked;
    app.form.listen.changed = true;
    if (!ticked) app.heard.clear(source);
}

void chooseReferencePitch(Lirabel& app, int a4) {
    // Any value but 442 becomes 440, so 441 changes nothing while 440 is set.
    const int hz = a4 == 442 ? 442 : 440;
    if (app.form.listen.a4 == hz) return;
    app.form.listen.a4 = hz;
    app.form.listen.changed = true;
}

void setListenDeviceAvailable(Lirabel& app, HeardSource source, bool available, std::string reason) {
    ListenItem& item = listenItem(app, source);
    item.available = available;
    // An available device carries no reason, even if the caller passed one.
    item.reason = available ? std::string() : std::move(reason);
    if (!available) app.heard.clear(source);
}

} // namespace lirabel
