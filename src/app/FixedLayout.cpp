/*
 * Builders for widgets placed at fixed rectangles. Each creates its widget with the given parent,
 * so Qt deletes it with that parent, and sets its absolute geometry. There is also a palette
 * helper and the help button's drawn icon.
 */
#include "app/FixedLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace fixedlayout {

QFrame* line(QWidget* parent, const QRect& geometry) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

QLabel* caption(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// Copies the palette, changes the one role and sets it back, so the widget keeps all its other
// roles.
void colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

QIcon questionMark() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 96, 192));
    // A 30 px disc inside the 32 px picture leaves a 1 px margin on every side.
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The mark is centred in the whole 32 by 32 picture, not in the disc's rectangle.
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(picture);
}

}  // namespace fixedlayout
