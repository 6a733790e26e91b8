/*
 * Keeps company rules (公司制度) and meeting minutes (会议记录) as one list window and one editor, each
 * run over its own DocumentTwin table description. DocumentList builds its filters, find panel and
 * grid from the twin, queries every column except the stored file bytes, and writes the bytes of a
 * row's file to disk on 下载. DocumentEditor builds one control per twin field and is opened by the
 * list for 添加 or 修改. On save it inserts or updates the row in one transaction, adds the picked
 * file's bytes, then reopens the list's data set.
 */
#include "fleet_staff/U_xz_gszd.h"
#include "fleet_staff/fleet.h"
#include "platform/ui/memoedit.h"
#include "shell/U_report.h"
#include "shell/U_Qdck.h"
#include "system/common.h"
#include "platform/db/dataset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/editors.h"
#include "platform/ui/listframe.h"
#include "platform/ui/msg.h"
#include "platform/ui/uiservices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>

QPointer<TF_xz_gszd> F_xz_gszd;
QPointer<TF_xz_hyjl> F_xz_hyjl;

namespace {
using F = DocumentTwin::Field;

QString fileColumns() { return QStringLiteral("文件名,文件大小"); }

// 文件大小 as text; empty when none is stored (a NULL number reads as 0).
QString storedSize(const DataSet *ds)
{
    // A NULL size shows as empty, not "0". MainGridClick uses this to tell a row that has no file
    // from one that has a file.
    const QVariant v = ds->value(QStringLiteral("文件大小"));
    return v.isNull() ? QString() : v.toString().trimmed();
}
}

// Built once on first call and shared by every rules list and editor. The first two fields must
// stay name then number, because DocumentEditor::bbSaveClick reads fields[0] and fields[1] by
// position.
const DocumentTwin &DocumentTwin::rules()
{
    static const DocumentTwin t = [] {
        DocumentTwin d;
        d.table = QStringLiteral("公司制度");
        d.caption = QStringLiteral("公司制度");
        d.editorCaption = QStringLiteral("公司制度——属性");
        d.numberColumn = QStringLiteral("制度编号");
        d.nameColumn = QStringLiteral("制度名称");
        d.fields = {{"Edit1", "制度名称", "制度名称", Line}, {"edit2", "制度编号", "制度编号", Line},
                    {"edit7", "文件名称", "文件名称", Line},   {"edit3", "存放地址", QString(), File},
                    {"date1", "执行日期", "执行日期", Date},   {"date2", "结束日期", "结束日期", Date},
                    {"edit4", "批准人", "批准人", Approver},   {"edit5", "制度内容", "制度内容", Memo},
                    {"edit6", "备注", "备注", Memo}};
        // Only date1 (执行日期) keeps its text on 添加. date2 (结束日期) is cleared and must be entered
        // again before a save passes the date check.
        d.kept = {QStringLiteral("date1")};
        d.closeBoxOnly = true;
        d.missingText = QStringLiteral("制度编号或制度名称不能为空");
        d.missingFileText = QStringLiteral("请重新输入公司制度文件！");
        d.dateChoices = {QStringLiteral("执行日期"), QStringLiteral("结束日期")};
        // The first item of each pair is a control name on the list window and the second is the
        // column it filters with contains.
        d.textFilters = {{QStringLiteral("edit1"), QStringLiteral("制度编号")}, {QStringLiteral("edit2"), QStringLiteral("制度名称")}};
        d.order = QStringLiteral("制度编号");
        d.findFields = {QStringLiteral("制度编号"), QStringLiteral("制度名称"), QStringLiteral("制度内容"), QStringLiteral("备注")};
        d.findOrder = QStringLiteral("执行日期 DESC");
        d.gridColumns = {QStringLiteral("制度编号"), QStringLiteral("制度名称"), QStringLiteral("制度内容"),
                         QStringLiteral("执行日期"), QStringLiteral("结束日期"), QStringLiteral("文件名称"),
                         QStringLiteral("文件名"),   QStringLiteral("文件大小"), QStringLiteral("批准人"),
                         QStringLiteral("备注")};
        d.remarkWord = QStringLiteral("公司制度");
        d.report = QStringLiteral("公司制度表");
        return d;
    }();
    return t;
}

// Like rules(), but a single date choice, so the list gets one fixed date range over 召开日期 and no
// field chooser.
const DocumentTwin &DocumentTwin::minutes()
{
    static const DocumentTwin t = [] {
        DocumentTwin d;
        d.table = QStringLiteral("会议记录");
        d.caption = QStringLiteral("会议记录");
        d.editorCaption = QStringLiteral("会议记录——属性");
        d.numberColumn = QStringLiteral("会议编号");
        d.nameColumn = QStringLiteral("会议名称");
        d.fields = {{"edit1", "会议名称", "会议名称", Line}, {"Edit2", "会议编号", "会议编号", Line},
                    {"date1", "召开日期", "召开日期", Date}, {"edit3", "主持人", "主持人", Line},
                    {"edit4", "会议文件", QString(), File},  {"edit5", "到会人", "到会人", Line},
                    {"edit6", "会议内容", "会议内容", Memo}, {"edit7", "会议结果", "会议结果", Memo},
                    {"edit8", "备注", "备注", Memo}};
        d.kept = {QStringLiteral("date1")};
        d.missingText = QStringLiteral("会议编号或会议名称不能为空");
        d.missingFileText = QStringLiteral("请重新输入会议文件！");
        d.dateChoices = {QStringLiteral("召开日期")};
        d.textFilters = {{QStringLiteral("edit1"), QStringLiteral("会议编号")},
                         {QStringLiteral("edit2"), QStringLiteral("会议名称")},
                         {QStringLiteral("edit4"), QStringLiteral("主持人")}};
        d.order = QStringLiteral("召开日期");
        d.findFields = {QStringLiteral("会议编号"), QStringLiteral("会议名称"), QStringLiteral("主持人"),
                        QStringLiteral("到会人"),   QStringLiteral("会议内容"), QStringLiteral("会议结果"),
                        QStringLiteral("备注")};
        d.findOrder = QStringLiteral("召开日期 DESC");
        d.gridColumns = {QStringLiteral("会议编号"), QStringLiteral("会议名称"), QStringLiteral("召开日期"),
                         QStringLiteral("主持人"),   QStringLiteral("到会人"),   QStringLiteral("会议内容"),
                         QStringLiteral("会议结果"), QStringLiteral("文件名"),   QStringLiteral("文件大小"),
                         QStringLiteral("备注")};
        d.remarkWord = QStringLiteral("会议记录");
        d.report = QStringLiteral("会议记录表");
        return d;
    }();
    return t;
}

// For rules() this gives
// "ID,制度名称,制度编号,文件名称,执行日期,结束日期,批准人,制度内容,备注,文件名,文件大小,Filiale1,Filiale1N,Filiale2,Filiale2N". 存放地址
// is left out because its File field has an empty column, so the list never loads the file bytes.
QString DocumentTwin::listColumns() const
{
    QStringList cols{QStringLiteral("ID")};
    for (const Field &f : fields)
        if (!f.column.isEmpty())
            cols << f.column;
    cols << fileColumns() << QStringLiteral("Filiale1,Filiale1N,Filiale2,Filiale2N");
    return cols.join(u',');
}

// --- List -------------------------------------------------------------------

DocumentList::DocumentList(const DocumentTwin &t) : WorkWindow(t.caption), twin(t)
{
    setUpFrame(this);
    CDS_SQL->setTable(twin.table);
    frame->addEditCommands({QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); }},
                           {QStringLiteral("bbSave"), QStringLiteral("修改"), [this] { bbSaveClick(); }},
                           {QStringLiteral("bbDel"), QStringLiteral("删除"), [this] { bbDelClick(); }});
    frame->addCommand(QStringLiteral("bbAll"), QStringLiteral("下载"), [this] { bbAllClick(); });
    frame->addCommand(QStringLiteral("bbchax"), QStringLiteral("查询"), [this] { bbchaxClick(); });
    frame->addRefresh();
    frame->addCommand(QStringLiteral("bbPrint"), QStringLiteral("打印"), [this] { bbPrintClick(); });
    frame->addExport(QStringLiteral("bbSaveAs"), QStringLiteral("输出"), twin.caption + QStringLiteral(".xlsx"),
                     QStringLiteral("导出") + twin.remarkWord);
    frame->addColumnFilterToggle(QStringLiteral("dxBarLargeButton4"));
    frame->addFindToggle(QStringLiteral("bbshanchu"));
    frame->addExit();
    frame->setRowCommands({QStringLiteral("bbSave"), QStringLiteral("bbDel"), QStringLiteral("bbshuaxin"),
                           QStringLiteral("bbPrint"), QStringLiteral("bbAll")},
                          true);
    // Row commands stay disabled until a query fills the list. bbSaveClick (修改) returns at once
    // when recNo is below 0.
    frame->setRowCommandsEnabled(false);

    edit3 = frame->addBranchScope(QStringLiteral("edit3"), QStringLiteral("Check1"));
    // More than one date column lets the user choose which one the range filters on, so the range
    // itself gets no fixed column. dateChoices and findFields must not be empty, because first()
    // is read from both.
    if (twin.dateChoices.size() > 1) {
        QList<FieldChoice> choices;
        for (const QString &c : twin.dateChoices)
            choices.append({c, c});
        edita = frame->addFieldChooser(QStringLiteral("edita"), choices, twin.dateChoices.first());
        frame->addDateRange(QString());
    } else {
        frame->addDateRange(twin.dateChoices.first());
    }
    for (const auto &f : twin.textFilters)
        filters.insert(f.first, frame->addText(f.first, f.second));
    frame->filterBreak();
    QList<FieldChoice> find;
    for (const QString &c : twin.findFields)
        find.append({c, c});
    frame->addFindPanel(find, twin.findFields.first(), true, [this] { Buttonz5Click(); });

    QList<GridColumn> cols;
    for (const QString &c : twin.gridColumns)
        cols << (c == QStringLiteral("文件大小") ? GridColumn::number(c) : GridColumn::text(c));
    MainGrid->setColumns(cols);
    connect(MainGrid, &DataGrid::currentRowChanged, this, [this](int) { MainGridClick(); });
}

bool DocumentList::bbchaxClick()
{
    // With the rules twin, edita supplies the chosen column, for example 结束日期. The minutes twin
    // has no chooser, so it always filters on 召开日期.
    const QString dateColumn = edita ? edita->column() : twin.dateChoices.first();
    SqlWhere w;
    w.add(dateColumn + QStringLiteral(" BETWEEN ? and ?"), {frame->date1->text(), frame->date2->text()});
    for (const auto &f : twin.textFilters)
        w.contains(f.second, filters.value(f.first)->text().trimmed());
    w.add(edit3->clause(QStringLiteral("Filiale1")));
    const bool rows = frame->runQuery(QStringLiteral("select %1 from %2").arg(twin.listColumns(), twin.table) + w.text()
                                          + QStringLiteral(" ORDER BY ") + twin.order,
                                      w.params());
    return rows;
}

// The find panel ignores the date range and text filters. It uses only its own condition and
// branch scope, and orders newest first by findOrder.
bool DocumentList::Buttonz5Click()
{
    SqlWhere w;
    w.add(frame->findPanel->condition()).add(frame->findPanel->scope->clause(QStringLiteral("Filiale1")));
    return frame->runQuery(QStringLiteral("select %1 from %2").arg(twin.listColumns(), twin.table) + w.text()
                               + QStringLiteral(" ORDER BY ") + twin.findOrder,
                           w.params());
}

void DocumentList::MainGridClick()
{
    if (CDS_SQL->recordCount() > 0)
        frame->setCommandEnabled(QStringLiteral("bbAll"), !storedSize(CDS_SQL).isEmpty());
}

void DocumentList::bbTianJiaClick()
{
    // The editor is modal and opened with this list as its parent, so the editor's m_list is this
    // list. After a successful save the editor reopens CDS_SQL itself.
    DocumentEditor dlg(twin, this);
    dlg.edita = QStringLiteral("新增");
    dlg.showModal();
}

void DocumentList::bbSaveClick()
{
    if (CDS_SQL->recNo() < 0)
        return;
    DocumentEditor dlg(twin, this);
    dlg.edita = QStringLiteral("修改");
    dlg.fillFrom(this);
    dlg.showModal();
}

void DocumentList::bbDelClick()
{
    // A row without an ID cannot be deleted. The number column's value, not the ID, is what gets
    // logged.
    if (CDS_SQL->recNo() < 0 || CDS_SQL->trimmed(QStringLiteral("ID")).isEmpty())
        return;
    if (!Msg::question(QStringLiteral("请确认是否要删除"), TitleSystem(), this, Msg::Icon::Information))
        return;
    const QString number = CDS_SQL->trimmed(twin.numberColumn);
    UiServices::removeLogged(*CDS_SQL, number, QStringLiteral("删除") + twin.remarkWord, QStringLiteral("删除"),
                             windowTitle());
}

bool DocumentList::bbAllClick()
{
    // The bytes are fetched by ID only on demand, because listColumns never loads 存放地址. With no
    // current row the byte array stays empty and the no-file message is shown.
    const QByteArray bytes =
        CDS_SQL->recNo() < 0
            ? QByteArray()
            : FleetDb()
                  .scalar(QStringLiteral("select 存放地址 from %1 where ID=?").arg(twin.table), {CDS_SQL->value(QStringLiteral("ID"))})
                  .toByteArray();
    if (bytes.isEmpty()) {
        Msg::information(QStringLiteral("没有文件可以导出！"), TitleSystem(), this);
        return false;
    }
    // Only the stored name's last part: no folder of the author's, no "..".
    QString proposed = QFileInfo(CDS_SQL->trimmed(QStringLiteral("文件名")).replace(u'\\', u'/')).fileName();
    if (proposed == QStringLiteral("..") || proposed == QStringLiteral("."))
        proposed.clear();
    const QString target = ChooseSaveFile(this, QStringLiteral("另存为"), proposed, QStringLiteral("请输入全名 (*)"));
    if (target.isEmpty())
        return false;
    QFile out(target);
    // A short write counts as a failure, the same as a failed open. In both cases the download is
    // not logged.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
        Msg::error(out.errorString(), this);
        return false;
    }
    out.close();
    Msg::notice(QStringLiteral("导出完成"), this);
    UiServices::log(CDS_SQL->trimmed(twin.numberColumn), QStringLiteral("下载") + twin.remarkWord, QStringLiteral("下载"),
                    windowTitle());
    return true;
}

void DocumentList::bbPrintClick()
{
    PrintList(QStringLiteral("公司"), twin.report, QStringLiteral("报表名称:") + twin.report, windowTitle(),
              CDS_SQL->model());
}

// --- Editor -----------------------------------------------------------------

DocumentEditor::DocumentEditor(const DocumentTwin &t, QWidget *parent)
    : EntryDialog(t.editorCaption, parent), twin(t), m_list(qobject_cast<DocumentList *>(parent))
{
    // The object name depends only on the table, so any twin other than 公司制度 is named F_xz_srhyjl.
    setObjectName(t.table == QStringLiteral("公司制度") ? QStringLiteral("F_xz_srgszd") : QStringLiteral("F_xz_srhyjl"));
    if (twin.closeBoxOnly)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    bbTianJia = addTool(QStringLiteral("bbTianJia"), QStringLiteral("添加"), [this] { bbTianJiaClick(); });
    bbSave = addTool(QStringLiteral("bbSave"), QStringLiteral("保存"), [this] { bbSaveClick(); });
    bbExit = addTool(QStringLiteral("bbExit"), QStringLiteral("退出"), [this] { reject(); });
    QList<QWidget *> order;
    int row = 0;
    // Each field takes the next grid row in twin order, and that order is also the Enter order.
    // m_fields maps each control name to its widget for textOf, fillFrom and bbTianJiaClick.
    for (const DocumentTwin::Field &f : twin.fields) {
        QWidget *w = nullptr;
        switch (f.kind) {
        case DocumentTwin::Line:
            w = addLine(f.name, f.caption, row++, 0, 2);
            break;
        case DocumentTwin::Date: {
            DateEdit *d = addDate(f.name, f.caption, row++, 0);
            d->setDate(DateEdit::today());
            w = d;
            break;
        }
        case DocumentTwin::Approver: {
            QComboBox *c = addChoice(f.name, f.caption, row++, 0);
            // The leading empty item allows no approver. The names come from 员工档案 in 员工号 order and
            // are read once, when the editor is built.
            c->addItem(QString());
            for (const auto &r : FleetDb().query(QStringLiteral("select 姓名 from 员工档案 order by 员工号")).rows)
                c->addItem(r.value(0).toString().trimmed());
            w = c;
            break;
        }
        case DocumentTwin::Memo: {
            auto *m = new MemoEdit;
            m->setObjectName(f.name);
            m->setMaximumHeight(70);
            place(m, f.caption, row++, 0, 2);
            w = m;
            break;
        }
        case DocumentTwin::File:
            // Only a File field sets file. The rules and minutes twins each have exactly one,
            // which bbSaveClick relies on when it reads file->text().
            file = addPickLine(f.name, f.caption, row++, 0, [this] { chooseFile(); }, 2);
            w = file;
            break;
        }
        m_fields.insert(f.name, w);
        order << w;
    }
    setEnterOrder(order);
}

bool DocumentEditor::chooseFile()
{
    const QString path = ChooseOpenFile(this, QStringLiteral("请选择相应的文件"));
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    // Only the path is kept here; the bytes are read again at save time. The size shown here is a
    // count of 128-byte records, so a 1000-byte file gives 7.
    if (!info.isFile() || !info.isReadable()) {
        Msg::error(QStringLiteral("无法打开文件：%1").arg(path), this);
        return false;
    }
    file->setText(path);
    m_chosen = path;
    size = QString::number(records(info.size()));
    return true;
}

void DocumentEditor::bbTianJiaClick()
{
    // Fields named in kept, date1 in both twins, keep their value. The picked path and size are
    // dropped, so a following save stores no file unless one is chosen again.
    for (const DocumentTwin::Field &f : twin.fields) {
        if (twin.kept.contains(f.name))
            continue;
        setFieldText(m_fields.value(f.name), QString());
    }
    m_chosen.clear();
    size.clear();
}

QString DocumentEditor::textOf(const DocumentTwin::Field &f) const
{
    QWidget *w = m_fields.value(f.name);
    // Date text is passed on untrimmed, exactly as the DateEdit shows it; every other control's
    // text is trimmed.
    if (f.kind == DocumentTwin::Date)
        return static_cast<DateEdit *>(w)->text();
    return fieldText(w).trimmed();
}

void DocumentEditor::fillFrom(DocumentList *list)
{
    m_list = list;
    DataSet *ds = list->CDS_SQL;
    for (const DocumentTwin::Field &f : twin.fields) {
        // The File field has no column and is skipped, so its line stays empty after filling. Only
        // chooseFile puts a path in it.
        if (f.column.isEmpty())
            continue;
        QWidget *w = m_fields.value(f.name);
        if (f.kind == DocumentTwin::Date)
            static_cast<DateEdit *>(w)->setText(ds->text(f.column));
        else if (f.kind == DocumentTwin::Approver)
            SetChoice(static_cast<QComboBox *>(w), ds->trimmed(f.column));
        else
            setFieldText(w, ds->trimmed(f.column));
    }
    // size mirrors the stored 文件大小, which is empty for NULL.
    size = storedSize(ds);
}

bool DocumentEditor::bbSaveClick()
{
    // Position 0 is the name field and position 1 the number field in both twins. missingText
    // names both, whichever of the two is empty.
    const QString name = fieldText(m_fields.value(twin.fields[0].name)).trimmed();
    const QString number = fieldText(m_fields.value(twin.fields[1].name)).trimmed();
    if (name.isEmpty() || number.isEmpty())
        return refuse(twin.missingText, nullptr, TitleInfo());
    const bool add = edita == QStringLiteral("新增");
    DataSet *ds = m_list ? m_list->CDS_SQL : nullptr;
    if (!add) {
        if (!ds || ds->recNo() < 0)
            return false;
        // When 修改 is used on a row that stores a file with a size above 0, the file line must hold
        // a path. Because fillFrom leaves that line empty, this means picking the file again with
        // chooseFile.
        if (ds->value(QStringLiteral("文件大小")).toLongLong() > 0 && file->text().trimmed().isEmpty())
            return refuse(twin.missingFileText, file, TitleInfo());
    }
    if (!checkInputText())
        return false;
    // 添加 empties the dates: an empty one is refused here, never stored.
    for (const DocumentTwin::Field &f : twin.fields)
        if (f.kind == DocumentTwin::Date)
            if (auto *d = static_cast<DateEdit *>(m_fields.value(f.name)); !d->isAcceptable())
                return refuse(DateEdit::formatMessage(), d, TitleInfo());
    QStringList cols;
    QVariantList bound;
    // Every field with a column is written in twin order, so cols and bound stay aligned one to
    // one.
    for (const DocumentTwin::Field &f : twin.fields) {
        if (f.column.isEmpty())
            continue;
        cols << f.column;
        bound << textOf(f);
    }
    // A file picked in this editor is stored, read whole now.
    if (!m_chosen.isEmpty()) {
        QFile in(m_chosen);
        if (!in.open(QIODevice::ReadOnly)) {
            Msg::error(in.errorString(), this);
            return false;
        }
        const QByteArray bytes = in.readAll();
        // When no file was picked, these three columns stay out of cols, so 修改 leaves a stored
        // file unchanged. The size written is in records, computed from the bytes actually read.
        cols << QStringLiteral("文件名") << QStringLiteral("文件大小") << QStringLiteral("存放地址");
        bound << QFileInfo(m_chosen).fileName() << records(bytes.size()) << bytes;
    }
    DbConnection &db = FleetDb();
    // Only a new row gets the branch of the logged-in user (FrmQdck), in both ID and name form. 修改
    // keeps the branch the row already has.
    if (add) {
        cols << QStringLiteral("Filiale1") << QStringLiteral("Filiale1N") << QStringLiteral("Filiale2")
             << QStringLiteral("Filiale2N");
        bound << FrmQdck->Filiale1ID << FrmQdck->Filiale1 << FrmQdck->Filiale2ID << FrmQdck->Filiale2;
        {
            Transaction tx(db);
            // One "?" is generated per column. The insert and its log entry are committed together
            // only when commit is reached.
            db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(twin.table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                    bound);
            logAction(number, QStringLiteral("新增") + twin.remarkWord, QStringLiteral("新增"));
            tx.commit();
        }
        Msg::information(QStringLiteral("保存成功！"), TitleSystem(), this);
        accept();
        // The list is reopened only if it is open and still exists, because m_list is a QPointer.
        if (m_list && m_list->CDS_SQL->isOpen()) {
            m_list->CDS_SQL->reopen();
            m_list->frame->setRowCommandsEnabled(m_list->CDS_SQL->recordCount() > 0);
        }
        return true;
    }
    const QVariant id = ds->value(QStringLiteral("ID"));
    bool changed = false;
    {
        Transaction tx(db);
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral("=?");
        // Exactly one updated row means the row still exists. Zero rows, for example after a
        // delete at another workstation, leads to no commit and the 已被删除 message.
        changed = db.exec(QStringLiteral("update %1 set %2 where ID=?").arg(twin.table, sets.join(u',')),
                          bound + QVariantList{id}) == 1;
        if (changed) {
            logAction(number, QStringLiteral("修改") + twin.remarkWord, QStringLiteral("修改"));
            tx.commit();
        }
    }
    if (!changed)
        return refuse(QStringLiteral("该记录已被删除，本次修改无效！"), nullptr, TitleInfo());
    Msg::information(QStringLiteral("修改成功！"), TitleSystem(), this);
    accept();
    const int row = ds->recNo();
    ds->reopen();
    // If the row can no longer be found by its ID, the cursor goes to the same position, clamped
    // to the new size. For example, row 5 of 3 rows goes to row 2.
    if (!ds->locate(QStringLiteral("ID"), id))
        ds->moveTo(qMin(row, ds->recordCount() - 1));
    m_list->frame->setRowCommandsEnabled(ds->recordCount() > 0);
    return true;
}
