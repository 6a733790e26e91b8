#pragma once
#include "shell/workwindow.h"
#include "platform/db/blockquery.h"
#include "platform/ui/analysisframe.h"

#include <QPointer>

class BranchScope;
class QComboBox;
class QLineEdit;

// The gross-profit lists: waybills (运单毛利) or trips (单车毛利) with the
// profit their editors stored, read from the server in blocks with their
// footers from one aggregate over the same conditions. The analysis shell
// without a work table: the grid shows the server rows and only reads.
class TF_fx_grossprofit : public WorkWindow, public AnalysisWindowParts {
    Q_OBJECT
public:
    enum Kind { Waybills, Trips };
    explicit TF_fx_grossprofit(Kind kind);

    Kind kind() const { return m_kind; }
    QString table() const;        // "发货单" or "委托单", what TABLE holds
    QString numberColumn() const; // 运单号 or 委托单号

    QLineEdit *edit1 = nullptr;   // 发货方 / 承运人
    QLineEdit *edit2w = nullptr;  // 目的地 (waybills)
    QComboBox *edit2t = nullptr;  // 发车类型 (trips)
    QComboBox *Edit3 = nullptr;   // 核销标志
    BranchScope *edit4 = nullptr; // 单位 with Check1

    // The statements of "查询" and "模糊查询" as they run.
    BlockQuery queryStatement() const;
    BlockQuery findStatement() const;

    bool bbchaxClick();
    bool Buttonz5Click();
    void bbDanjuClick();          // 查看 and the double click
    void edit1ButtonClick();
    void edit2ButtonClick();      // waybills: the route pick list

private:
    QStringList textSums() const;
    bool run(const BlockQuery &q);
    Kind m_kind;
};

class TF_fx_ydml : public TF_fx_grossprofit {
    Q_OBJECT
public:
    TF_fx_ydml();
};

class TF_fx_dcml : public TF_fx_grossprofit {
    Q_OBJECT
public:
    TF_fx_dcml();
};

extern QPointer<TF_fx_ydml> F_fx_ydml;
extern QPointer<TF_fx_dcml> F_fx_dcml;
