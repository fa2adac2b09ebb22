#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Helpers for windows laid out at fixed places, as the main window is.
namespace fixedlayout {

// The widget with its object name and place.
template <typename T>
T* named(T* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A sunken horizontal line.
QFrame* line(QWidget* parent, const QRect& geometry);
QLabel* caption(QWidget* parent, const QString& text, const QRect& geometry);
void colour(QWidget* w, QPalette::ColorRole role, const QColor& c);
// The help button's picture: a white question mark on a blue disc, as help is shown elsewhere.
QIcon questionMark();

}  // namespace fixedlayout
