#pragma once
#include "system/common.h"
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class PickTable;

// "财务科目": the subject pick list of the journal's subject fields. It also
// adds, changes and deletes subjects. Callers register under their global's
// name (PickCallers::set) and open it with their tag:
//     TF_xz_cwkm::pick(QStringLiteral("F_cw_jzpz"), this);
class TF_xz_cwkm : public QDialog, public ListCaller, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_cwkm(QWidget *parent = nullptr);
    ~TF_xz_cwkm() override;

    QString edita;        // the caller's tag

    DataSet *rows() override { return CDS_SQL; }
    void reload() override;
    void showChanged() override;

    // "选择": writes the subject by the tag (an unknown tag writes nothing)
    // and closes; false without a current subject.
    bool bbSelectClick();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void bbshuaxinClick();
    void Buttonz5Click();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent);

private:
    void showRows();
};

extern QPointer<TF_xz_cwkm> F_xz_cwkm;
