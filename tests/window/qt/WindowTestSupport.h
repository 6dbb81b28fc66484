// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakePlatform.h"
#include "window/qt/Form1.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace lirabel::test {

// A Form1 on a run of fakes, shown on the offscreen platform so it has its QWindow; loaded
// (start-up run) when asked.
struct WindowRun {
    explicit WindowRun(bool load, int midiDevices = 1) : t(midiDevices) {
        window = std::make_unique<window::Form1>(t.app);
        if (load) {
            t.load();
            window->syncFromModel();
        }
        window->show();
    }

    window::Form1& w() { return *window; }
    Form& form() { return t.app.form; }

    template <class T>
    T& child(const char* name) {
        T* found = window->findChild<T*>(QString::fromUtf8(name));
        if (!found) throw std::runtime_error(std::string("no control ") + name);
        return *found;
    }

    // A key event as the window system delivers it: to the window, which forwards it to the
    // focus widget.
    void key(QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }
    void tap(int qtKey) {
        key(QEvent::KeyPress, qtKey);
        key(QEvent::KeyRelease, qtKey);
    }

    TestApp t;
    std::unique_ptr<window::Form1> window;
};

} // namespace lirabel::test
