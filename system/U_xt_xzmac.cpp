/*
 * Lists the workstations that logins of the operator's own branch have recorded in the MAC库 table,
 * filtered by a last-login date range and by text in one chosen column. It hands one picked row to
 * the whitelist window. The constructor builds the filter frame and grid, logs the opening and
 * runs the query once. The destructor logs the close. A pick goes through only when the caller set
 * Edita to kWhitelistTag and the F_xt_mac window still exists; the row's fields then go to that
 * window and the dialog accepts.
 */
#include "system/U_xt_xzmac.h"
#include "system/U_xt_mac.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QLineEdit>

// A QPointer, so it reads null once the dialog it points to is destroyed; test it before use.
QPointer<TF_xt_xzmac> F_xt_xzmac;

// The tag a caller writes into Edita. SeSkinButton3Click hands a row over only when Edita,
// trimmed, equals it.
const QString TF_xt_xzmac::kWhitelistTag = QStringLiteral("F_xt_mac.edit7");

namespace {
const QString kHistoryCaption = QStringLiteral("历史登陆MAC地址库");
}

TF_xt_xzmac::TF_xt_xzmac(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_xt_xzmac"));
    setWindowTitle(kHistoryCaption);
    setUpFrame(this);

    // These two dates bound the 上次登陆日期 condition in SeSkinButton1Click, and BETWEEN includes both
    // ends.
    frame->addDateRange(QStringLiteral("上次登陆日期"), QStringLiteral("到"));
    // Each caption stands for its column; nothing typed becomes one.
    Edit1 = frame->addFieldChooser(QStringLiteral("Edit1"),
                                   {{QStringLiteral("MAC"), QStringLiteral("MAC")},
                                    {QStringLiteral("IP"), QStringLiteral("IP")},
                                    {QStringLiteral("机器名"), QStringLiteral("机器名")},
                                    {QStringLiteral("姓名"), QStringLiteral("姓名")},
                                    {QStringLiteral("员工号"), QStringLiteral("员工号")},
                                    {QStringLiteral("岗位"), QStringLiteral("岗位")},
                                    {QStringLiteral("地区"), QStringLiteral("地区")}},
                                   QStringLiteral("MAC"));
    Edit2 = frame->addText(QStringLiteral("Edit2"), QString());
    frame->addCommand(QStringLiteral("SeSkinButton1"), QStringLiteral("查 询 (&X)"), [this] { SeSkinButton1Click(); });
    frame->addCommand(QStringLiteral("SeSkinButton2"), QStringLiteral("导 出 (&E)"), [this] { SeSkinButton2Click(); });
    frame->addCommand(QStringLiteral("SeSkinButton3"), QStringLiteral("选 择 (&X)"), [this] { SeSkinButton3Click(); });
    frame->addExit(QStringLiteral("SeSkinButton6"), QStringLiteral("退 出 (&Q)"));
    // Export and pick are the frame's row commands, and a double click on a row runs the pick.
    frame->setRowCommands({QStringLiteral("SeSkinButton2"), QStringLiteral("SeSkinButton3")});
    frame->setDoubleClickCommand(QStringLiteral("SeSkinButton3"));

    MainGrid->setColumns({GridColumn::text(QStringLiteral("员工号")),
                          GridColumn::text(QStringLiteral("姓名")),
                          GridColumn::text(QStringLiteral("MAC")).widthOf(140),
                          GridColumn::text(QStringLiteral("IP")).widthOf(110),
                          GridColumn::text(QStringLiteral("机器名")).widthOf(120),
                          GridColumn::text(QStringLiteral("单位名称")).widthOf(140),
                          GridColumn::text(QStringLiteral("单位编码")),
                          GridColumn::text(QStringLiteral("上次登陆时间")).widthOf(140),
                          GridColumn::number(QStringLiteral("登陆次数")),
                          GridColumn::text(QStringLiteral("岗位")),
                          GridColumn::text(QStringLiteral("地区"))});
    MainGrid->setAlternateColour(QColor(219, 236, 247));
    resize(900, 520);
    UiServices::log(QString(), QStringLiteral("打开窗口"), QStringLiteral("打开"), kHistoryCaption);
    // Runs the query at once, so the list opens already filled by the default filter. Its result
    // is not checked here.
    SeSkinButton1Click();
}

TF_xt_xzmac::~TF_xt_xzmac()
{
    UiServices::log(QString(), QStringLiteral("退出窗口"), QStringLiteral("退出"), kHistoryCaption);
}

bool TF_xt_xzmac::SeSkinButton1Click()
{
    // Only the own branch: workstations of sub-branches are theirs to list.
    SqlWhere where;
    where.equals(QStringLiteral("单位编码"), UiServices::userBranch())
        .contains(Edit1->column(), Edit2->text().trimmed())
        .add(QStringLiteral("上次登陆日期 BETWEEN ? and ?"),
             {frame->date1->date().toString(QStringLiteral("yyyy-MM-dd")),
              frame->date2->date().toString(QStringLiteral("yyyy-MM-dd"))});
    // Rows come newest login first, and the dates are passed as yyyy-MM-dd text parameters rather
    // than written into the SQL.
    return frame->runQuery(QStringLiteral("select * from MAC库") + where.text()
                               + QStringLiteral(" ORDER BY 上次登陆时间 DESC"),
                           where.params());
}

void TF_xt_xzmac::SeSkinButton2Click()
{
    // The older export flag, which no login sets.
    Msg::information(QStringLiteral("当前用户没有此项操作权限！"), TitleInfo(), this);
}

bool TF_xt_xzmac::SeSkinButton3Click()
{
    // With no current row (recNo below zero), a caller other than the whitelist window, or that
    // window already gone, the dialog stays open and false is returned.
    if (CDS_SQL->recNo() < 0 || Edita.trimmed() != kWhitelistTag || !F_xt_mac)
        return false;
    // A null field is passed as an empty string, so takeHistory never gets the data set's text for
    // a null.
    auto text = [this](const QString &f) { return CDS_SQL->value(f).isNull() ? QString() : CDS_SQL->text(f); };
    // Ten values in a fixed order: branch code, branch name, MAC, name, post, region, login count,
    // machine name, IP and last login time.
    F_xt_mac->takeHistory({text(QStringLiteral("单位编码")), text(QStringLiteral("单位名称")), text(QStringLiteral("MAC")),
                           text(QStringLiteral("姓名")), text(QStringLiteral("岗位")), text(QStringLiteral("地区")),
                           text(QStringLiteral("登陆次数")), text(QStringLiteral("机器名")), text(QStringLiteral("IP")),
                           text(QStringLiteral("上次登陆时间"))});
    // Accepts only after the hand-over, so an accepted result means the whitelist window got the
    // row.
    accept();
    return true;
}
