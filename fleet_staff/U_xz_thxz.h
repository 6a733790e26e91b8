#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class BranchScope;
class DataGrid;
class DataSet;
class FieldChooser;
class PickTable;
class QComboBox;
class QLineEdit;

// "选择同行": the partner pick list. Lists partners of the user's branches
// with the current partner's contacts below; picks into the caller its tag
// names; deletes a partner with its contacts. Adding and changing belong to
// the partner editor, reached by its command target.
class TF_xz_thxz : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_thxz(QWidget *parent = nullptr);

    QString Edita;          // the caller's tag
    BranchScope *edit5;     // 单位, 含下级 Check1
    QLineEdit *Edit1;       // 编码
    QComboBox *edit4;       // 合作方式
    FieldChooser *Edit2;    // search field
    QLineEdit *Edit3;       // its value
    DataSet *CDS_SQL3;      // contacts of the current partner
    DataGrid *MainGrid1;

    bool bbchaxClick();
    void MainGridClick();   // contacts of the current partner
    void bbSelectClick();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent = nullptr);
    // The partner editor's target: argument empty for a new partner, else the 同行编码.
    static QString editorTarget() { return QStringLiteral("TF_dw_newth"); }

private:
    int m_contactsOf = -2; // the partner row the contacts were read for
};

extern QPointer<TF_xz_thxz> F_xz_thxz;
