// SPDX-License-Identifier: GPL-3.0-or-later
// Where a restored window goes, and what the placement reads back.
#include "window/qt/QtWindowPlacement.h"
#include "window/qt/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace lirabel::window {
namespace {

// Checks the geometry rule on plain rectangles first, then the placement object on a real widget.
// The rule takes a frame and the screen list and returns a top-left point, so its table needs no
// window. The widget tests follow one order: attach, move and show, then read the position back.
// The last two cover platforms where no position can be read.
TEST(ScreenFit, KeepsReachableFramesAndPullsLostOnesBack) {
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRect frame;
        QList<QRect> screens;
        QPoint expected;
    };
    // Expected corners come from screen size minus frame size: 1280 - 415 = 865 across, 1024 - 480
    // = 544 down, and 1280 + 1920 - 415 = 2785 on the second screen. A frame with 40 pixels
    // showing stays put, one with 20 is moved. On the 400x300 screen the subtraction goes
    // negative, so the top-left corner wins; with no screens the point comes back unchanged.
    const Case cases[] = {
        {"on the screen", {100, 80, 415, 480}, {left}, {100, 80}},
        {"half off the right edge", {1000, 80, 415, 480}, {left}, {1000, 80}},
        {"40 pixels still showing", {1240, 80, 415, 480}, {left}, {1240, 80}},
        {"20 pixels showing: too few", {1260, 80, 415, 480}, {left}, {865, 80}},
        {"far to the right", {3000, 100, 415, 480}, {left}, {865, 100}},
        {"far up and left", {-5000, -5000, 415, 480}, {left}, {0, 0}},
        {"below the bottom", {200, 2000, 415, 480}, {left}, {200, 544}},
        {"on the second screen", {2000, 200, 415, 480}, {left, right}, {2000, 200}},
        {"beyond the second screen", {4000, 200, 415, 480}, {left, right}, {2785, 200}},
        {"second screen gone", {2000, 200, 415, 480}, {left}, {865, 200}},
        {"screen smaller than the window", {-1000, -1000, 415, 480}, {{0, 0, 400, 300}}, {0, 0}},
        {"no screens known", {-1000, -1000, 415, 480}, {}, {-1000, -1000}},
    };
    for (const Case& c : cases) EXPECT_EQ(keepReachable(c.frame, c.screens), c.expected) << c.name;
}

TEST(QtWindowPlacement, MovesWithoutResizingAndReadsTheSamePositionBack) {
    QWidget window;
    window.setFixedSize(415, 480);
    QtWindowPlacement placement;
    placement.moveAndShow({10, 20}); // not attached yet: nothing happens
    EXPECT_FALSE(window.isVisible());

    placement.attach(window);
    placement.moveAndShow({40, 30});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(415, 480));
    EXPECT_EQ(window.pos(), QPoint(40, 30));
    EXPECT_EQ(placement.normalTopLeft(), (platform::Point{40, 30}));

    // Minimizing must not disturb the reported position, or a window closed while minimized would
    // come back elsewhere.
    window.showMinimized();
    EXPECT_EQ(placement.normalTopLeft(), (platform::Point{40, 30}));
    window.showNormal();

    placement.moveAndShow({-9000, -9000});
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the corner is checked, since the exact point depends on the size of the screen the test
    // runs on.
    EXPECT_TRUE(screen.contains(window.frameGeometry().topLeft()))
        << window.pos().x() << "," << window.pos().y();
    EXPECT_EQ(placement.normalTopLeft(), (platform::Point{window.pos().x(), window.pos().y()}));
}

TEST(QtWindowPlacement, OnlyPlatformsThatPlaceWindowsReportAPosition) {
    // Suffixed and capitalised Wayland names must be recognised too, so an exact match on
    // "wayland" would fail here.
    const std::pair<const char*, bool> platforms[] = {{"xcb", true},
                                                      {"offscreen", true},
                                                      {"wayland", false},
                                                      {"wayland-egl", false},
                                                      {"Wayland-Brcm", false}};
    for (const auto& [name, known] : platforms)
        EXPECT_EQ(platformReportsWindowPositions(QString::fromLatin1(name)), known) << name;
    EXPECT_TRUE(platformReportsWindowPositions(QGuiApplication::platformName()));
}

TEST(QtWindowPlacement, WhereWindowsCannotKnowTheirPlaceNoPositionIsReported) {
    QWidget window;
    window.setFixedSize(415, 480);
    // Passing false stands in for such a platform, whatever the tests run on.
    QtWindowPlacement placement(false);
    placement.attach(window);
    placement.moveAndShow({40, 30});
    // The window must still appear; only the position is withheld.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(placement.normalTopLeft(), std::nullopt);
}

} // namespace
} // namespace lirabel::window
