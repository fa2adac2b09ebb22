/*
 * Builds the slider around one thumb. It lays the thumb out along its own length and turns a click
 * on the groove into a percent for the thumb. Keys and accessibility requests go through moveTo.
 * The thumb's changed() is re-emitted as changed(value), and moveTo watches that re-emission so
 * that each user move is reported exactly once.
 */
#include "widgets/TRealTrackbar.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "core/AppError.h"

TRealTrackbar::TRealTrackbar(QWidget* parent) : QWidget(parent) {
    resize(150, 19);
    setFocusPolicy(Qt::ClickFocus);
    thumb_ = new TRealTrackButton(this);
    thumb_->setMinPos(1);
    connect(thumb_, &TRealTrackButton::changed, this, [this] { emit changed(Value()); });
}

void TRealTrackbar::setVertical(bool v) {
    if (v == vertical_) {
        return;
    }
    vertical_ = v;
    // Swapping width and height turns the bar on its side, for example 150x19 into 19x150.
    resize(height(), width());
    thumb_->setVertical(v);
    layoutThumb();
    update();
}

void TRealTrackbar::layoutThumb() {
    TRealTrackButton& t = *thumb_;
    // This leaves a two-pixel margin at the far end: 148 for a width of 150.
    const int maxPos = (vertical_ ? height() : width()) - 2;
    // Each position setter checks the order against the other: set them in an order that holds.
    if (maxPos > t.MinPos()) {
        t.setMaxPos(maxPos);
        t.setMinPos(2);
    } else {
        // When the new end is not beyond the current MinPos, MinPos drops to 2 first. An end of 2
        // or less still throws, and resizeEvent catches it.
        t.setMinPos(2);
        t.setMaxPos(maxPos);
    }
    if (vertical_) {
        t.move(width() / 2 - t.width() / 2, t.y());
    } else {
        t.move(t.x(), height() / 2 - t.height() / 2);
    }
    // Setting the same value again places the thumb for the new positions.
    t.setValue(t.Value());
}

void TRealTrackbar::resizeEvent(QResizeEvent*) {
    try {
        layoutThumb();
    } catch (const AppError& error) {
        // Too small for its thumb: the old layout stays.
        qWarning("%s", error.what());
    }
}

void TRealTrackbar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    TRealTrackButton& t = *thumb_;
    int c = static_cast<int>(vertical_ ? event->position().y() : event->position().x());
    c = t.MinPos() < c && c < t.MaxPos() + 2 ? c - t.MinPos() : 0;
    const int span = t.MaxPos() - t.MinPos() - t.length();
    if (span > 0) {
        // Half the thumb's length is taken off so the thumb centres on the click. With width 150,
        // thumb 15 and span 131, a click at x 70 gives c 68 and (68 - 7) / 131 * 100 = 46.6, which
        // rounds to 47 percent.
        const double e = static_cast<double>(c - t.length() / 2) / span * 100;
        const int r = static_cast<int>(std::nearbyint(e));
        // Vertically the percent is turned over, because larger values sit higher.
        t.placeByPercent(vertical_ ? 100 - r : r);
    }
    if (focusPolicy() & Qt::TabFocus) {
        setFocus(Qt::MouseFocusReason);
    }
}

void TRealTrackbar::moveTo(int v) {
    const int before = Value();
    bool reported = false;
    const QMetaObject::Connection watch =
        connect(this, &TRealTrackbar::changed, this, [&reported] { reported = true; });
    thumb_->setValue(v);
    disconnect(watch);
    // Example with range 0..1000: from 500, Right asks for 501. That is still 50 percent and the
    // same pixel, so the thumb stays silent and this line emits instead.
    if (!reported && Value() != before) {
        emit changed(Value());
    }
}

void TRealTrackbar::keyPressEvent(QKeyEvent* event) {
    // A page is a tenth of the range and at least 1: 10 for 0..100, and 1 for 0..5.
    const int page = std::max(1, (MaxValue() - MinValue()) / 10);
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Right:
            moveTo(Value() + 1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Left:
            moveTo(Value() - 1);
            break;
        case Qt::Key_PageUp:
            moveTo(Value() + page);
            break;
        case Qt::Key_PageDown:
            moveTo(Value() - page);
            break;
        case Qt::Key_Home:
            moveTo(MinValue());
            break;
        case Qt::Key_End:
            moveTo(MaxValue());
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // Each handled key also tells assistive technology the new value; unhandled keys returned
    // above without doing so.
    QAccessibleValueChangeEvent changed(this, Value());
    QAccessible::updateAccessibility(&changed);
}

void TRealTrackbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TRealTrackButton& t = *thumb_;
    const int half = (vertical_ ? width() : height()) / 2;
    const auto lengthwise = [&](int at) {
        if (vertical_) {
            p.drawLine(at, t.MinPos(), at, t.MaxPos());
        } else {
            p.drawLine(t.MinPos(), at, t.MaxPos(), at);
        }
    };
    // A lighter line above and a slightly less light line below the middle line give the groove
    // its depth.
    p.setPen(lighten(BarColor, 70));
    lengthwise(half - 1);
    p.setPen(BarColor);
    lengthwise(half);
    p.setPen(lighten(BarColor, 50));
    lengthwise(half + 1);
}

namespace {

class AccessibleTrackbar : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit AccessibleTrackbar(QWidget* w) : QAccessibleWidget(w, QAccessible::Slider) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    TRealTrackbar* bar() const { return static_cast<TRealTrackbar*>(widget()); }
    QVariant currentValue() const override { return bar()->Value(); }
    // Setting the value goes through moveTo, so a change made by assistive technology is reported
    // like a key press.
    void setCurrentValue(const QVariant& value) override { bar()->moveTo(value.toInt()); }
    QVariant maximumValue() const override { return bar()->MaxValue(); }
    QVariant minimumValue() const override { return bar()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TRealTrackbar") && object != nullptr &&
        object->isWidgetType()) {
        return new AccessibleTrackbar(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void installTrackbarAccessibility() {
    // The static's initializer runs once, so the factory is installed once however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}
