/*
 * First-run dialog that collects the head-office details and inserts them as a row of 单位设置 through
 * schema::insertHeadOffice. CompanySetupNeeded tests whether that table holds any row at all. The
 * constructor lays out the form, defaults the founding date to the server clock's date, offers the
 * codes A to Z and chains the Enter key through the editors to the save button. save checks the
 * input, copies the trimmed texts into a HeadOffice record and inserts it; a taken number counts
 * as another workstation finishing first once the table is no longer empty.
 */
#include "shell/U_zt_gsxx.h"
#include "platform/ui/comboedit.h"
#include "platform/ui/memoedit.h"
#include "shell/DM.h"
#include "schema/schema.h"
#include "platform/os/sysinfo.h"
#include "platform/ui/editors.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/msg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool CompanySetupNeeded()
{
    // Reads at most one row through the dialect's limit clause; any row at all means the set-up is
    // done.
    return DM->ADOAccess.query(QStringLiteral("select 单位编码 from 单位设置") + DM->ADOAccess.dialect().limit(1))
        .rows.isEmpty();
}

TF_zt_gsxx::TF_zt_gsxx(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("帐套初始设置-公司信息"));
    // A fixed-size dialog that offers only the system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    installDialogKeys(this);
    auto *top = new QVBoxLayout(this);
    auto *header = new QLabel(QStringLiteral("帐套初始设置—总公司信息"));
    QFont f = header->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    header->setFont(f);
    top->addWidget(header);
    auto *note = new QLabel(QStringLiteral("以下信息将用于报表打印，建议据实填写，如以后需要修改，可以在软件中进行。"));
    note->setWordWrap(true);
    top->addWidget(note);

    auto *form = new QFormLayout;
    auto edit = [&](const QString &label) {
        auto *e = new QLineEdit;
        form->addRow(label, e);
        return e;
    };
    Edit1 = edit(QStringLiteral("公司全名"));
    Edit3 = edit(QStringLiteral("公司简称"));
    Edit14 = edit(QStringLiteral("所在地区"));
    Edit2 = edit(QStringLiteral("公司地址"));
    date1 = new DateEdit;
    date1->setDate(ServerClock::now().date());
    form->addRow(QStringLiteral("成立时间"), date1);
    Edit5 = edit(QStringLiteral("打印名称"));
    Edit6 = edit(QStringLiteral("打印电话"));
    Edit7 = edit(QStringLiteral("传真号码"));
    Edit8 = edit(QStringLiteral("邮政编码"));
    Edit9 = edit(QStringLiteral("公司负责人"));
    Edit10 = edit(QStringLiteral("电话号码"));
    Edit11 = edit(QStringLiteral("联系人"));
    Edit12 = edit(QStringLiteral("对帐人"));
    edit13 = new MemoEdit;
    edit13->setFixedHeight(60);
    form->addRow(QStringLiteral("备   注"), edit13);
    Edit4 = new ComboEdit;
    // Twenty-six one-letter codes; 'A' comes first and is therefore the default.
    for (char c = 'A'; c <= 'Z'; ++c)
        Edit4->addItem(QString(QChar(c)));
    form->addRow(QStringLiteral("单位编码"), Edit4);
    top->addLayout(form);

    auto *buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("保 存(&S)"));
    auto *quit = new QPushButton(QStringLiteral("退 出(&Q)"));
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(quit);
    top->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves focus through these editors in this order, and from the remark memo to the save
    // button; the code picker is not part of the chain.
    new EnterNavigator({Edit1, Edit3, Edit14, Edit2, date1, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11,
                        Edit12, edit13},
                       saveButton, this);
}

bool TF_zt_gsxx::save()
{
    // The full name is the only required text.
    if (Edit1->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("公司全名不能为空"), QStringLiteral("提示信息"), this);
        Edit1->setFocus();
        return false;
    }
    // Stops on any date editor in the dialog that holds an unreadable date, before anything is
    // written.
    if (!DateEdit::checkAll(this, QStringLiteral("提示信息")))
        return false;
    schema::HeadOffice h;
    h.fullName = Edit1->text().trimmed();
    h.shortName = Edit3->text().trimmed();
    h.area = Edit14->text().trimmed();
    h.address = Edit2->text().trimmed();
    // The date is stored as the editor's text, untrimmed.
    h.founded = date1->text();
    h.printName = Edit5->text().trimmed();
    h.printPhone = Edit6->text().trimmed();
    h.fax = Edit7->text().trimmed();
    h.postcode = Edit8->text().trimmed();
    h.manager = Edit9->text().trimmed();
    h.phone = Edit10->text().trimmed();
    h.contact = Edit11->text().trimmed();
    h.reconciler = Edit12->text().trimmed();
    h.remark = edit13->toPlainText().trimmed();
    // The code comes from the fixed A to Z list, so it is taken as shown.
    h.code = Edit4->currentText();
    try {
        // The same row the set-up tool writes for a new database.
        schema::insertHeadOffice(DM->ADOAccess, h);
    } catch (const DbError &e) {
        // Another workstation saved the head office meanwhile: a second one
        // under another code would split the company, so the dialog is done.
        if (e.numberTaken() && !CompanySetupNeeded()) {
            Msg::information(QStringLiteral("总公司资料已在其他电脑保存！"), QStringLiteral("提示信息"), this);
            // Returns true so the dialog closes as it does after its own successful save.
            return true;
        }
        // Any other database error, or a taken number while the table is still empty, is shown and
        // the dialog stays open for another try.
        Msg::failure(e, this);
        return false;
    }
    Msg::information(QStringLiteral("保存成功"), QStringLiteral("提示信息"), this);
    return true;
}
