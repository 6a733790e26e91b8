#pragma once
#include "customers/partyeditor.h"

class AmountEdit;

// "客户档案": the customer editor. The credit and portal settings of the
// second tab are there but not shown.
class TF_dw_newkh : public PartyEditor {
    Q_OBJECT
public:
    explicit TF_dw_newkh(QWidget *parent = nullptr);

    QLineEdit *&edit3 = codeField;
    QLineEdit *dizhi, *ckdz, *youb, *dianh, *chuanz, *tishi, *shic, *jyhw, *ysp, *city, *htbh;
    QComboBox *fukfs, *hezfs, *qyxz, *hylx, *khlx;
    QCheckBox *xmkh;          // 项目客户
    QLineEdit *khyh, *khm, *zhangh, *shuih, *qsr, *jsr;
    QCheckBox *xinyong;       // hidden: 是否启用信用额度
    AmountEdit *xyed;         // hidden: its amount

    void bbAddClick() override;

    // The callers' openings: add, change (the tag names the caller told
    // after the save) and view of a customer code.
    static void openAdd(QWidget *parent);
    static bool openChange(const QString &code, const QString &tag, QObject *host, QWidget *parent);
    static void openView(const QString &code, QWidget *parent);

protected:
    bool checkFields() override;
    QList<QPair<QString, QVariant>> extraValues(bool add) const override;
    void fillExtra(const DataSet &row) override;
};

extern QPointer<TF_dw_newkh> F_dw_newkh;
