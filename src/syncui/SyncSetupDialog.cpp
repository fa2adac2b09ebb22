/*
 * Builds the "设置本机" dialog that edits SyncSettings. load fills the fields from saved settings, and
 * entered reads them back trimmed, with the password as typed. Both buttons run
 * syncsettings::check first, so a reason is shown in red instead of the request going out. Test
 * hands valid settings to testRequested, whose result comes back through showTest. Save hands them
 * to saveRequested and closes the dialog.
 */
#include "syncui/SyncSetupDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

SyncSetupDialog::SyncSetupDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("设置本机"));
    source = new QLineEdit(this);
    source->setPlaceholderText(QStringLiteral("http://服务器/tollvane/ 或 /mnt/共享文件夹"));
    name = new QLineEdit(this);
    interval = new QSpinBox(this);
    // The same range that check accepts, so the spin box cannot hold an interval check would
    // refuse.
    interval->setRange(1, syncsettings::kMaxInterval);
    interval->setSuffix(QStringLiteral(" 分钟"));
    user = new QLineEdit(this);
    password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    target = new QLineEdit(this);
    target->setPlaceholderText(QStringLiteral("/mnt/网页服务器/bells（只在编辑时间表的电脑上填）"));
    result = new QLabel(this);
    result->setWordWrap(true);
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    test = new QPushButton(QStringLiteral("测试来源"), this);
    save = new QPushButton(QStringLiteral("保存"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout(this);
    const struct {
        const char* label;
        QWidget* field;
    } fields[] = {{"学校的时间表来源：", source},   {"本机名称：", name}, {"同步间隔：", interval},
                  {"用户名（网页服务器）：", user}, {"密码：", password}, {"发布到：", target}};
    for (const auto& f : fields) {
        form->addRow(QString::fromUtf8(f.label), f.field);
        // The accessible name is the label without its last character, the full-width colon.
        f.field->setAccessibleName(QString::fromUtf8(f.label).chopped(1));
    }
    auto* hint = new QLabel(
        QStringLiteral("填写来源：本机跟随学校统一的时间表、校历和作息，并把状态报告给学校。\n"
                       "填写发布到：本机是编辑时间表的电脑，每次修改后自动发布到这个文件夹。\n"
                       "两项都留空：本机使用自己的时间表（程序下次启动时生效）。"),
        this);
    hint->setWordWrap(true);
    form->addRow(hint);
    form->addRow(result);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(test);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    // Width 520; the height is what the layout asks for.
    resize(520, sizeHint().height());
    connect(test, &QPushButton::clicked, this, &SyncSetupDialog::testClick);
    connect(save, &QPushButton::clicked, this, &SyncSetupDialog::saveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SyncSetupDialog::load(const SyncSettings& sync, const QString& hostName) {
    source->setText(sync.source);
    name->setText(sync.name);
    // The host name shows as the placeholder, because an empty name makes the report go by the
    // host name.
    name->setPlaceholderText(hostName);
    interval->setValue(sync.interval);
    user->setText(sync.user);
    password->setText(sync.password);
    target->setText(sync.target);
    // An earlier test result is cleared so it is not taken for these settings.
    result->clear();
}

SyncSettings SyncSetupDialog::entered() const {
    // Aggregate order must follow SyncSettings' members: source, name, interval, user, password,
    // target.
    return SyncSettings{source->text().trimmed(), name->text().trimmed(), interval->value(),
                        user->text().trimmed(),   password->text(),       target->text().trimmed()};
}

void SyncSetupDialog::say(const QString& text, bool problem) {
    result->setText(text);
    result->setStyleSheet(problem ? QStringLiteral("color: #c00000;")
                                  : QStringLiteral("color: #006000;"));
}

void SyncSetupDialog::showTest(const QString& text, bool ok) {
    say(text, !ok);
}

void SyncSetupDialog::testClick() {
    const SyncSettings sync = entered();
    QString why = syncsettings::check(sync);
    // Settings can pass check with no source, for example a publishing PC with only a target, but
    // a test needs a source to read.
    if (why.isEmpty() && sync.source.isEmpty()) {
        why = QStringLiteral("请先填写学校的时间表来源");
    }
    if (!why.isEmpty()) {
        say(why, true);
        return;
    }
    // Shown in green until showTest replaces it.
    say(QStringLiteral("正在读取……"), false);
    if (testRequested) {
        testRequested(sync);
    }
}

void SyncSetupDialog::saveClick() {
    const SyncSettings sync = entered();
    const QString why = syncsettings::check(sync);
    if (!why.isEmpty()) {
        say(why, true);
        return;
    }
    if (saveRequested) {
        saveRequested(sync);
    }
    // The dialog is accepted after saveRequested returns, and also when no saveRequested is set.
    accept();
}
