/*
 * Declares the partner editor on top of PartyEditor: its combo boxes and line edits, static
 * openers for adding, changing and viewing, and the overrides that check fields and supply extra
 * column values.
 */
#pragma once
#include "customers/partyeditor.h"

// "同行档案": the partner editor. The portal settings of the second tab are
// there but not shown.
class TF_dw_newth : public PartyEditor {
    Q_OBJECT
public:
    explicit TF_dw_newth(QWidget *parent = nullptr);

    // A reference to the base class's codeField pointer, not a copy, so edit2 and codeField name
    // the same widget and reseating one reseats the other.
    QLineEdit *&edit2 = codeField;
    QComboBox *hezfs, *thlx, *fukfs;
    QLineEdit *dianh, *chuanz, *youb, *city, *zerr, *dizhi, *htbh, *thdz, *beiz;
    QLineEdit *khyh, *khm, *zhangh, *shuih, *qsr, *jsr;

    void bbAddClick() override;

    static void openAdd(QWidget *parent);
    static bool openChange(const QString &code, const QString &tag, QObject *host, QWidget *parent);
    static void openView(const QString &code, QWidget *parent);

protected:
    bool checkFields() override;
    QList<QPair<QString, QVariant>> extraValues(bool add) const override;
    // The body is empty, so loading a row writes nothing into the extra fields.
    void fillExtra(const DataSet &) override {}
};

extern QPointer<TF_dw_newth> F_dw_newth;
