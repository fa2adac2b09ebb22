/*
 * Lays out the recorder's fixed-size modal dialog: a name field and three drop-down boxes for
 * channels, bits and sample rate, each in a grid row between its caption and a note, then a row
 * with the recording text, a level bar and the three buttons. The dialog holds no recording logic
 * of its own. Its status row changes only through showLevel, and a close runs the FormCloseQuery
 * callback, when one is set, before the dialog goes away.
 */
#include "recorder/TForm4.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("录音"));
    setModal(true);
    setFixedSize(545, 204);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto row = [&](int r, QLabel*& label, const QString& caption, QWidget* field,
                         QLabel*& note, const QString& noteText) {
        label = new QLabel(caption, this);
        note = new QLabel(noteText, this);
        // chopped(1) drops the caption's last character, the colon, so the field's accessible name
        // is the bare caption.
        field->setAccessibleName(caption.chopped(1));
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        grid->addWidget(note, r, 2);
    };
    // Each item holds its number, which the recording reads; its text only shows it.
    const auto choice = [this](std::initializer_list<int> values, int current) {
        auto* box = new QComboBox(this);  // only its items can be chosen
        for (const int value : values) {
            box->addItem(QString::number(value), value);
        }
        // findData matches on the item data, not the text; a default that is not among the values
        // gives index -1, leaving the box with nothing chosen.
        box->setCurrentIndex(box->findData(current));
        return box;
    };
    edt1 = new QLineEdit(QStringLiteral("Temp"), this);
    cbb1 = choice({1, 2}, 2);
    cbb2 = choice({8, 16}, 16);
    cbb3 = choice({11025, 44100}, 44100);
    row(0, lbl1, QStringLiteral("文件名："), edt1, lbl8,
        QStringLiteral("（保存在<Music>文件夹下面。格式为WAV）"));
    row(1, lbl2, QStringLiteral("声道："), cbb1, lbl5,
        QStringLiteral("（1：表示单声道；2：表示立体声。默认为 2）"));
    row(2, lbl3, QStringLiteral("位率："), cbb2, lbl6,
        QStringLiteral("（有 8 位和 16 位供选择。默认为 16 位）"));
    row(3, lbl4, QStringLiteral("采样率："), cbb3, lbl7,
        QStringLiteral("（有 11025 和 44100 两种采样率供选择。默认为 44100 ）"));
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    btn1 = new QPushButton(QStringLiteral("开始录音"), this);
    btn2 = new QPushButton(QStringLiteral("停止录音"), this);
    btn3 = new QPushButton(QStringLiteral("关闭"), this);
    lblRecording = new QLabel(this);
    lblRecording->setStyleSheet(QStringLiteral("color: #c00000;"));
    level = new QProgressBar(this);
    level->setAccessibleName(QStringLiteral("录音音量"));
    // Paired with showLevel: the bar shows decibels shifted up by 60, so 0 is -60 dB or quieter
    // and 60 is full scale.
    level->setRange(0, 60);  // -60 dB to full scale
    level->setTextVisible(false);
    level->setFixedWidth(120);
    buttons->addWidget(lblRecording);
    buttons->addWidget(level);
    buttons->addStretch();
    for (QPushButton* b : {btn1, btn2, btn3}) {
        // Without this, a focused or first button in a QDialog is pressed by Enter, so Enter in
        // the name field could start or stop a recording.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The close button goes through close(), so closeEvent and FormCloseQuery run just as for the
    // title bar's close button.
    connect(btn3, &QPushButton::clicked, this, &QWidget::close);
}

void TForm4::showLevel(bool recording, const QString& text, double peakDb) {
    lblRecording->setText(text);
    level->setVisible(recording);
    // The cast truncates toward zero before the shift: -20.7 dB gives -20 + 60 = 40; -75 dB gives
    // -15, clamped to 0; +3 dB gives 63, clamped to 60.
    level->setValue(std::clamp(static_cast<int>(peakDb) + 60, 0, 60));
}

void TForm4::closeEvent(QCloseEvent* event) {
    // The callback is optional; when it is unset, the dialog simply closes.
    if (FormCloseQuery) {
        FormCloseQuery();
    }
    event->accept();  // closing always closes
}
