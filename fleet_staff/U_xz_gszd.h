#pragma once
#include "shell/workwindow.h"
#include "platform/ui/entrydialog.h"
#include "platform/ui/listwindow.h"

#include <QHash>
#include <QPointer>

class BranchScope;
class FieldChooser;
class QLineEdit;

// What tells the company rules from the meeting minutes: the two are one
// list and one editor over their own table.
struct DocumentTwin {
    enum Kind { Line, Date, Memo, Approver, File };
    struct Field {
        QString name;     // control name
        QString caption;
        QString column;   // empty for the file field
        Kind kind;
    };
    QString table, caption, editorCaption;
    QString numberColumn, nameColumn;
    QList<Field> fields;                 // editor fields in their order
    QStringList kept;                    // fields 添加 leaves (a date)
    bool closeBoxOnly = false;
    QString missingText, missingFileText;
    QStringList dateChoices;             // list date filter column(s)
    QList<QPair<QString, QString>> textFilters; // control name, column
    QString order;                       // list order column
    QStringList findFields;
    QString findOrder;
    QStringList gridColumns;
    QString remarkWord;                  // "公司制度" / "会议记录"
    QString report;                      // template name under 公司

    static const DocumentTwin &rules();
    static const DocumentTwin &minutes();
    // Every column the list reads: all but the file's bytes.
    QString listColumns() const;
};

// The list of one twin.
class DocumentList : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    explicit DocumentList(const DocumentTwin &twin);
    const DocumentTwin &twin;

    BranchScope *edit3;                  // 单位, 含下级 Check1
    FieldChooser *edita = nullptr;       // rules: 执行日期 / 结束日期
    QHash<QString, QLineEdit *> filters; // by control name

    bool bbchaxClick();
    bool Buttonz5Click();
    void bbTianJiaClick();
    void bbSaveClick();     // 修改
    void bbDelClick();
    bool bbAllClick();      // 下载
    void MainGridClick();
    void bbPrintClick();
};

// The editor of one twin.
class DocumentEditor : public EntryDialog {
    Q_OBJECT
public:
    DocumentEditor(const DocumentTwin &twin, QWidget *parent);
    const DocumentTwin &twin;

    QString edita;          // "新增" or "修改"
    QString size;           // records of the chosen (or stored) file
    QLineEdit *file = nullptr;
    QAction *bbTianJia, *bbSave, *bbExit;

    QWidget *field(const QString &name) const { return m_fields.value(name); }
    bool chooseFile();      // the file field's button
    bool bbSaveClick();
    void bbTianJiaClick();
    // Fields from the list's current row (texts trimmed, dates as stored).
    void fillFrom(DocumentList *list);

    // Records of 128 bytes in a file of this length.
    static qint64 records(qint64 bytes) { return bytes / 128; }

private:
    QString textOf(const DocumentTwin::Field &f) const;
    QHash<QString, QWidget *> m_fields;
    QString m_chosen;       // the path picked in this editor
    QPointer<DocumentList> m_list;
};

class TF_xz_gszd : public DocumentList {
    Q_OBJECT
public:
    TF_xz_gszd() : DocumentList(DocumentTwin::rules()) { setObjectName(QStringLiteral("F_xz_gszd")); }
};
class TF_xz_hyjl : public DocumentList {
    Q_OBJECT
public:
    TF_xz_hyjl() : DocumentList(DocumentTwin::minutes()) { setObjectName(QStringLiteral("F_xz_hyjl")); }
};

extern QPointer<TF_xz_gszd> F_xz_gszd;
extern QPointer<TF_xz_hyjl> F_xz_hyjl;
