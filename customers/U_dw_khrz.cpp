/*
 * A modal dialog that lists top-up records of one kind (Edita) from 客户入帐, filtered by date range,
 * name prefix and branch scope. open creates it and fills in the kind, the party and the host. 入帐
 * opens a TF_dw_rzcz entry dialog preset with the party and given this journal and the host.
 * Through topUpSaved this journal then requeries that code's entries for today. 查看 opens the same
 * entry dialog filled from the current row.
 */
#include "customers/U_dw_khrz.h"
#include "customers/U_dw_rzcz.h"
#include "customers/party.h"
#include "shell/U_report.h"
#include "shell/commands.h"
#include "shell/customerpicker.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"

#include <QAction>
#include <QLineEdit>

// Points to the dialog only while open runs it. The dialog lives on the stack, and QPointer clears
// this pointer when the dialog is destroyed.
QPointer<TF_dw_khrz> F_dw_khrz;

TF_dw_khrz::TF_dw_khrz(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_dw_khrz"));
    setWindowTitle(QStringLiteral("客户入帐"));
    setUpFrame(this);
    CDS_SQL->setTable(QStringLiteral("客户入帐"));

    frame->addCommand(QStringLiteral("bbRuzhang"), QStringLiteral("入帐"), [this] { bbRuzhangClick(); },
                      QStringLiteral("修改权限"));
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addColumnFilterToggle(QStringLiteral("bbFilter"))->setShortcut(Qt::Key_F4);
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), QStringLiteral("客户入帐.xlsx"),
                     QStringLiteral("导出客户入帐明细"));
    frame->addExit();
    OffToolBar(frame->addCommand(QStringLiteral("bbView"), QStringLiteral("查看"), [this] { viewClick(); }));
    // These commands need a current row, so they start disabled.
    frame->setRowCommands({QStringLiteral("bbshuaxin"), QStringLiteral("bbPrint"), QStringLiteral("bbSaveAs"),
                           QStringLiteral("bbView")},
                          true);
    frame->setRowCommandsEnabled(false);
    frame->setDoubleClickCommand(QStringLiteral("bbView"));

    frame->titleLabel->setText(QStringLiteral("客户入帐"));
    frame->addDateRange(QStringLiteral("入帐日期"));
    edit2 = frame->addPickField(QStringLiteral("edit2"), QStringLiteral("客户名称"), [this] { nameButtonClick(); });
    // Made editable so a name can be typed as well as picked.
    edit2->setReadOnly(false);
    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"));
    frame->filterBreak();
    new EnterNavigator({frame->date1, frame->date2, edit2, edit3->code}, frame->date1, this);

    MainGrid->setColumns({GridColumn::text(QStringLiteral("入帐日期")).count(QStringLiteral("记录条数: 0")),
                          GridColumn::text(QStringLiteral("客户名称")), GridColumn::number(QStringLiteral("预付金额")),
                          GridColumn::text(QStringLiteral("入帐人")), GridColumn::text(QStringLiteral("入帐时间")),
                          GridColumn::text(QStringLiteral("入帐备注")), GridColumn::text(QStringLiteral("单位名称"))});
    MainGrid->setAlternateColour(QColor(219, 236, 247));
    resize(900, 520);
}

// Modal::exec blocks until the dialog closes. The name filter is preset, but no query runs until
// 查询.
void TF_dw_khrz::open(const QString &kind, const TopUpParty &p, QObject *host, QWidget *parent)
{
    TF_dw_khrz dlg(parent);
    F_dw_khrz = &dlg;
    dlg.Edita = kind;
    dlg.party = p;
    dlg.m_host = host;
    dlg.edit2->setText(p.name);
    Modal::exec(&dlg);
}

bool TF_dw_khrz::bbchaxClick()
{
    // The name is matched from its start. The kind test keeps customer and partner top-ups apart.
    // Within a day, the newest ID comes first.
    SqlWhere where;
    where.add(QStringLiteral("入帐日期 BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()})
        .add(likePrefix(QStringLiteral("客户名称"), edit2->text().trimmed()))
        .add(edit3->clause(QStringLiteral("单位编码")))
        .equals(QStringLiteral("入帐类型"), Edita);
    return frame->runQuery(QStringLiteral("select * from 客户入帐") + where.text()
                               + QStringLiteral(" ORDER BY 入帐日期 DESC, ID DESC"),
                           where.params());
}

void TF_dw_khrz::nameButtonClick()
{
    // Neither pick list serves this tag: the pick changes nothing here.
    if (partners())
        Commands::runTarget(QStringLiteral("TF_xz_thxz"), QStringLiteral("F_dw_khrz"));
    else
        CustomerPicker::open(QStringLiteral("F_dw_khrz"), this, {}, this);
}

void TF_dw_khrz::bbRuzhangClick()
{
    TF_dw_rzcz dlg(this);
    dlg.setKind(Edita);
    dlg.edit2->setText(party.name);
    dlg.kehbm->setText(party.code);
    dlg.kehjc->setText(party.shortName);
    // This journal receives topUpSaved, and the host is what opened the journal.
    dlg.setHosts(this, m_host);
    dlg.showModal();
}

void TF_dw_khrz::viewClick()
{
    // A negative record number means there is no current row.
    if (CDS_SQL->recNo() < 0)
        return;
    TF_dw_rzcz dlg(this);
    dlg.setKind(Edita);
    dlg.fillFrom(*CDS_SQL);
    dlg.showModal();
}

void TF_dw_khrz::bbPrintClick()
{
    PrintList(QStringLiteral("基本资料"), QStringLiteral("客户入帐清单"), QStringLiteral("报表名称:客户入帐清单"),
              windowTitle(), CDS_SQL->model());
}

void TF_dw_khrz::topUpSaved(const QString &code)
{
    // Replaces the listed rows with the saved code's entries of this kind dated today, newest
    // first. The date uses yyyy-MM-dd to match the 入帐日期 text.
    frame->runQuery(QStringLiteral("select * from 客户入帐 where 客户编码=? and 入帐日期=? and 入帐类型=? ORDER BY ID DESC"),
                    {code, DateEdit::today().toString(QStringLiteral("yyyy-MM-dd")), Edita});
}
