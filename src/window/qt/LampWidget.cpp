// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt/LampWidget.h"

#include <QPainter>

namespace lirabel::window {

LampWidget::LampWidget(LampColours colours, QWidget* parent) : QWidget(parent), colours_(colours) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LampWidget::setLit(bool lit) {
    if (lit_ == lit) return;
    lit_ = lit;
    update();
}

void LampWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colours_.border, 1.0));
    p.setBrush(fill());
    // The pen is centred on the path: inset by half a pixel so the border stays inside the box.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace lirabel::window
