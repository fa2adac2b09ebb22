/*
 * A captioned column of radio buttons, each registered in the button group with its list position
 * as id; both clicks and code go through setItemIndex, which keeps the stored index and the single
 * clicked() emission in one place.
 */
#include "app/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_.addButton(button, i);
        layout->addWidget(button);
    }
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { setItemIndex(id); });
}

// Clamping, e.g. with 3 items: 7 becomes 2, -5 becomes -1; an empty group turns any index into -1.
void RadioGroup::setItemIndex(int index) {
    if (index >= count()) {
        index = count() - 1;
    }
    if (index < 0) {
        index = -1;
    }
    if (index == index_) {
        return;
    }
    index_ = index;
    if (index < 0) {
        // An exclusive group will not uncheck its checked button, so exclusivity is off while all
        // are cleared.
        group_.setExclusive(false);
        for (QAbstractButton* b : group_.buttons()) {
            b->setChecked(false);
        }
        group_.setExclusive(true);
    } else {
        group_.button(index)->setChecked(true);
    }
    emit clicked(index_);
}
