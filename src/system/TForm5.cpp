#include "system/TForm5.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/HandlerGuard.h"
#include "core/IniFile.h"
#include "core/SettingsKeys.h"
#include "system/WakeUp.h"

TForm5::TForm5(IniFile& settings, WakeUp& wakeUp, const Clock& clock, HandlerGuard& guard,
               QWidget* parent)
    : QDialog(parent), settings_(settings), wakeUp_(wakeUp), clock_(clock) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("关机时间设定"));
    setModal(true);
    resize(346, 215);

    auto* layout = new QVBoxLayout(this);
    // The caption and its fields on one line, the buttons below, the free space at the bottom.
    lbl1 = new QLabel(QStringLiteral("关机时间："), this);
    auto* fields = new QHBoxLayout;
    fields->addWidget(lbl1);
    const struct {
        ClampingSpinBox** box;
        const char* label;
        int max;
    } spins[] = {{&se1, "时：", 23}, {&se2, "分：", 59}, {&se3, "秒：", 59}};
    for (const auto& s : spins) {
        fields->addWidget(new QLabel(QString::fromUtf8(s.label), this));
        *s.box = new ClampingSpinBox(this);
        (*s.box)->setRange(0, s.max);
        (*s.box)->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        (*s.box)->setAccessibleName(QString::fromUtf8(s.label).chopped(1));
        fields->addWidget(*s.box);
    }
    fields->addStretch();
    layout->addLayout(fields);
    // The wake-up: on or off and its lead on one line, what it would set below.
    auto* wake = new QHBoxLayout;
    chkWake = new QCheckBox(QStringLiteral("自动开机，在第一次铃声前"), this);
    seLead = new ClampingSpinBox(this);
    seLead->setRange(WakeUp::kMinLead, WakeUp::kMaxLead);
    seLead->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    seLead->setAccessibleName(QStringLiteral("开机提前分钟"));
    wake->addWidget(chkWake);
    wake->addWidget(seLead);
    wake->addWidget(new QLabel(QStringLiteral("分钟"), this));
    wake->addStretch();
    layout->addLayout(wake);
    lblWake = new QLabel(this);
    lblWakeProblem = new QLabel(this);
    lblWakeProblem->setWordWrap(true);
    lblWakeProblem->setStyleSheet(QStringLiteral("color: rgb(220, 0, 0)"));
    layout->addWidget(lblWake);
    layout->addWidget(lblWakeProblem);
    auto* buttons = new QHBoxLayout;
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn2 = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    layout->addLayout(buttons);
    layout->addStretch();
    guard.connect(btn1, &QPushButton::clicked, this, [this] { btn1Click(); });
    guard.connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
    FormCreate();
    // The preview follows a person's changes; the stored values set above need none, as the
    // window is hidden until shown (and showing it works the preview out).
    guard.connect(chkWake, &QCheckBox::toggled, this, [this] { showWake(); });
    guard.connect(seLead, &QSpinBox::valueChanged, this, [this] { showWake(); });
}

void TForm5::showEvent(QShowEvent* event) {
    showWake();  // the tables, the calendar or the day may have changed since it was last shown
    QDialog::showEvent(event);
}

void TForm5::showWake() {
    seLead->setEnabled(chkWake->isChecked());
    lblWake->setText(wakeUp_.nextText(clock_.now(), seLead->value(), chkWake->isChecked()));
    const QString problem = chkWake->isChecked() ? wakeUp_.problem() : QString();
    lblWakeProblem->setText(problem.isEmpty() ? QString()
                                              : QStringLiteral("这台电脑不能自动开机：") + problem);
    lblWakeProblem->setVisible(!problem.isEmpty());
}

void TForm5::FormCreate() {
    se1->setValue(settings_.readInteger(settings::kCloseTime, settings::kHour, 0));
    se2->setValue(settings_.readInteger(settings::kCloseTime, settings::kMinute, 0));
    se3->setValue(settings_.readInteger(settings::kCloseTime, settings::kSecond, 0));
    chkWake->setChecked(wakeUp_.enabled());
    seLead->setValue(wakeUp_.lead());
}

void TForm5::btn1Click() {
    for (ClampingSpinBox* box : {se1, se2, se3, seLead}) {
        box->interpretText();  // a typed value counts, clamped to the field's range
    }
    settings_.writeInteger(settings::kCloseTime, settings::kHour, se1->value());
    settings_.writeInteger(settings::kCloseTime, settings::kMinute, se2->value());
    settings_.writeInteger(settings::kCloseTime, settings::kSecond, se3->value());
    wakeUp_.setEnabled(chkWake->isChecked());
    wakeUp_.setLead(seLead->value());
    close();
}

void TForm5::btn2Click() {
    close();
}
