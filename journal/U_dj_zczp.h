#pragma once
#include "shell/workwindow.h"
#include "platform/ui/listwindow.h"
#include "platform/db/blockquery.h"

#include <QPointer>

struct BoughtRegister;
class BranchScope;
class DataGrid;
class DataSet;
class DateEdit;
class FieldChooser;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The register of bought numbers ("购买支票管理", "发票管理"): batches, the
// numbers in stock and their uses, each tab with its own filter, query and
// grid. One window for both registers.
class BoughtRegisterWindow : public WorkWindow, public ListWindowParts {
    Q_OBJECT
public:
    explicit BoughtRegisterWindow(const BoughtRegister &r);
    const BoughtRegister &reg() const { return m_r; }

    QTabWidget *PageControl1;
    // Batches: CDS_SQL in MainGrid.
    DateEdit *date1, *date2;
    QLineEdit *Edit1, *Edit2;     // 号码段
    FieldChooser *Edit3;
    QLineEdit *Edit4;
    BranchScope *edit5;           // check1
    QPushButton *SeSkinButton2;   // 查 询
    QPushButton *SeSkinButton1;   // 入  库
    QPushButton *SeSkinButton4;   // 撤  消
    // Stock.
    DataSet *CDS_SQL1;
    DataGrid *MainGrid1;
    QLineEdit *editc1, *editc2;   // 号码段
    QComboBox *editc3;            // kind
    FieldChooser *Editc5 = nullptr; // cheques: 购买银行
    QLineEdit *Editc6 = nullptr;
    BranchScope *editc4;          // check3
    QPushButton *SeSkinButton5;   // 查 询
    QPushButton *SeSkinButton3;   // 使  用
    // Uses.
    DataSet *CDS_SQL4;
    DataGrid *MainGrid2;
    DateEdit *dated1, *dated2;
    FieldChooser *editd2;
    QLineEdit *editd3;
    QComboBox *editd5;            // 使用类型
    BranchScope *editd4;          // check4
    QPushButton *SeSkinButton8;   // 查 询

    bool batchQuery();
    bool stockQuery();
    bool useQuery();
    void SeSkinButton1Click();    // 入  库
    bool SeSkinButton4Click();    // 撤  消
    void SeSkinButton3Click();    // 使  用
    void MainGridDblClick();      // views the batch
    void MainGrid2DblClick();     // views the use
    void filterClick();           // 筛选
    void print(int tab);
    void exportTab(int tab);
    QAction *printAction(int tab) const;
    QAction *exportAction(int tab) const;

    // The stock tab's last query again (after a use).
    void refreshStock();

private:
    bool showResult(DataSet *ds, int tab);
    void setTabEnabled(int tab, bool on);
    const BoughtRegister &m_r;
    QList<QAction *> m_prints, m_exports;
};

// "购买支票管理"
class TF_dj_zczp : public BoughtRegisterWindow {
    Q_OBJECT
public:
    TF_dj_zczp();
};

// "发票管理"
class TF_dj_fpgl : public BoughtRegisterWindow {
    Q_OBJECT
public:
    TF_dj_fpgl();
};

extern QPointer<TF_dj_zczp> F_dj_zczp;
extern QPointer<TF_dj_fpgl> F_dj_fpgl;
