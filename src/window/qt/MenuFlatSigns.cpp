// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/MenuFlatSigns.h"

#include "window/qt/WindowFonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>
#include <vector>

namespace lirabel::window {
namespace {

constexpr char16_t flatSign = u'\u266D';

// Where a style draws a text, found by letting it paint onto a device that draws nothing: a
// style lays out a menu item in its own way (its check column, its margins, its baseline) and
// tells no one, so the text's first run, with its pen and font, is taken from the drawing itself.
struct TextRun {
    QPointF baseline;
    QFont font;
    QPen pen;
};

class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        runs.push_back({at, item.font(), pen_});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<TextRun> runs;

private:
    QPen pen_;
};

// Measures as the device it stands in for, so that fonts take the same pixel sizes.
class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(const QPaintDevice& like) : like_(like) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<TextRun>& runs() const { return engine_.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return like_.width();
        case PdmHeight: return like_.height();
        case PdmWidthMM: return like_.widthMM();
        case PdmHeightMM: return like_.heightMM();
        case PdmNumColors: return like_.colorCount();
        case PdmDepth: return like_.depth();
        case PdmDpiX: return like_.logicalDpiX();
        case PdmDpiY: return like_.logicalDpiY();
        case PdmPhysicalDpiX: return like_.physicalDpiX();
        case PdmPhysicalDpiY: return like_.physicalDpiY();
        case PdmDevicePixelRatio: return static_cast<int>(like_.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(like_.devicePixelRatio() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    const QPaintDevice& like_;
    mutable RecordingEngine engine_;
};

// The text drawn again piece by piece from `at`, the signs from the Latin face at the text's size.
void drawWithNarrowSigns(QPainter& painter, const TextRun& run, const QString& text) {
    QFont sign(flatSignFamily());
    if (run.font.pointSizeF() > 0)
        sign.setPointSizeF(run.font.pointSizeF());
    else
        sign.setPixelSize(run.font.pixelSize());
    const QFontMetricsF ownMetrics(run.font, painter.device()), signMetrics(sign, painter.device());
    painter.save();
    painter.setPen(run.pen);
    QPointF at = run.baseline;
    const QStringList pieces = text.split(flatSign);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            painter.setFont(sign);
            painter.drawText(at, QString(flatSign));
            at.rx() += signMetrics.horizontalAdvance(flatSign);
        }
        painter.setFont(run.font);
        painter.drawText(at, pieces[i]);
        at.rx() += ownMetrics.horizontalAdvance(pieces[i]);
    }
    painter.restore();
}

class MenuFlatSignStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Left to the style: other controls, texts without the sign, a shortcut after a tab, and
        // right-to-left menus, whose runs start at the right.
        if (element != CE_MenuItem || !item || !item->text.contains(flatSign) || item->text.contains(u'\t') ||
            item->direction == Qt::RightToLeft || !painter->device()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        RecordingDevice probe(*painter->device());
        {
            QPainter recorder(&probe);
            recorder.setTransform(painter->transform());
            QProxyStyle::drawControl(element, option, &recorder, widget);
        }
        QStyleOptionMenuItem bare(*item);
        bare.text.clear();
        QProxyStyle::drawControl(element, &bare, painter, widget);
        // The text as it reads: a mnemonic's marker dropped, a doubled one kept once.
        QString shown;
        for (qsizetype i = 0; i < item->text.size(); ++i) {
            if (item->text[i] == u'&' && i + 1 < item->text.size()) ++i;
            shown += item->text[i];
        }
        // The text's runs come in the order of the faces that draw them, not of the text: its start
        // is the leftmost run on its baseline. A style that draws the text twice (an etched shadow
        // a pixel lower) gives a second baseline, drawn again in its own pen.
        std::vector<TextRun> starts;
        for (const TextRun& run : probe.runs()) {
            auto same = std::find_if(starts.begin(), starts.end(),
                                     [&run](const TextRun& s) { return s.baseline.y() == run.baseline.y(); });
            if (same == starts.end())
                starts.push_back(run);
            else if (run.baseline.x() < same->baseline.x())
                same->baseline.setX(run.baseline.x());
        }
        for (const TextRun& run : starts) drawWithNarrowSigns(*painter, run, shown);
    }
};

} // namespace

void keepMenuFlatSignsNarrow(QMenu& menu) {
    // One for the whole application, made anew should a later application need it.
    static QPointer<QStyle> style;
    if (!style) {
        style = new MenuFlatSignStyle;
        style->setParent(QApplication::instance());
    }
    menu.setStyle(style);
}

} // namespace lirabel::window
