#pragma once
#include "platform/ui/dropdownlist.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <vector>

class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTreeView;
class DropPageStrip;
class TDropFM;

// The rows the drop-down lists, as indices into its items (-1: the none row).
class DropListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { CheckBox, Data1, Data2, ColumnCount };
    explicit DropListModel(TDropFM *form);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(std::vector<int> rows);
    const std::vector<int> &rows() const { return m_rows; }
    void tickChanged(int row);

private:
    TDropFM *m_form;
    std::vector<int> m_rows;
};

// Where the drop-down goes over its lookup edit (screen coordinates).
struct DropPlacement {
    QRect form;      // the window
    QRect search;    // the search edit, inside the window
    QRect list;      // the list with the page strip at its left, inside the window
    QRect panel;     // the new-entry panel, inside the window (empty when none)
    bool upward = false;
};
struct DropPlacementInput {
    QRect edit;           // the lookup edit on the screen
    QRect workArea;       // the desktop's work area
    int rows = 0;         // rows listed
    int rowHeight = 18;
    int pages = 0;        // tabs
    int columnsWidth = 0; // tick, name and code columns as the rows need them
    int stripWidth = 0;   // page strip (0 without pages)
    int buttonWidth = 0;  // the new-entry button's need (0 without it)
    int panelHeight = 0;  // the new-entry panel (0 without it)
};
DropPlacement PlaceDropDown(const DropPlacementInput &in);

// The drop-down of a lookup edit: its own search edit laid over the lookup
// edit, the rows below (or above, near the bottom of the screen), optional
// page tabs at the left and a new-entry button. It closes itself with an
// outcome that the lookup edit applies, then frees itself.
class TDropFM : public QWidget {
    Q_OBJECT
public:
    using Outcome = TMHDropDownList::Outcome;

    // What the lookup edit hands over when it opens.
    struct Setup {
        bool pages = false;
        QStringList pageCaptions, pageValues;
        bool simple = false, checkBox = false;
        bool allowNone = false;
        QString noneText;
        QChar delimiterKey = u',', delimiterName = u';';
        QStringList tickedKeys;
        QStringList tickNames; // names in the edit's text, ticked too
        int keyBefore = -1;
        bool showAll = false;
        QString showAllCaption;
        bool showAllFirst = true;
        bool newEntry = false;
        QString newText;
        DropItems items;
    };

    TDropFM(TMHDropDownList *owner, const Setup &setup);
    ~TDropFM() override;

    void setInitialSearch(const QString &text) { m_initialSearch = text; }
    // Places the form at the lookup edit's screen rectangle and shows it.
    void ShowAt(const QRect &editRect);
    void closeWith(Outcome outcome, int code);
    // The lookup edit goes away: nothing is told any more.
    void detach() { m_owner = nullptr; }

    QLineEdit *edit;         // the search edit
    QTreeView *dxTreeList;   // the rows
    DropPageStrip *PnlPage;  // page tabs
    QWidget *pnlNew;         // new-entry panel
    QPushButton *newButton;

    // State, for the owner and for tests.
    int rowCount() const;
    int rowKey(int row) const;
    QString rowName(int row) const;
    bool rowTicked(int row) const;
    int currentRow() const;
    void setCurrentRow(int row);
    int pickedKey() const { return m_picked; }
    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_tabs.size()); }
    QString pageCaption(int page) const;
    void showPage(int page);     // a click on a tab
    void toggleTick(int row);    // a click or Space on a row (check-box style)
    void clickRow(int row);
    const QStringList &tickedKeys() const { return m_tickedKeys; }
    const QStringList &tickedNames() const { return m_tickedNames; }
    bool codeColumnShown() const { return m_codeShown; }
    const DropPlacement &placement() const { return m_place; }
    int rowHeight() const { return m_rowHeight; }

    // For the model.
    const DropItem &item(int index) const { return index < 0 ? m_none : m_setup.items.at(index); }
    bool isTicked(int index) const;
    bool checkBoxStyle() const { return m_setup.checkBox; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    struct Tab {
        QString caption;
        std::optional<QString> value; // none: the all page
    };
    void search();
    void fill(const std::vector<int> &set, bool filtered);
    std::vector<int> pageRows(const std::optional<QString> &value) const;
    void sizeColumns();
    int columnsNeed() const;
    void enterPressed();
    void moveCurrent(int step);
    void lostFocus();
    // A press outside the drop-down: it closes as a Tab would and the focus
    // and the press go where the user clicked (target, or what lies under
    // the point once the drop-down is hidden; forward: the press to send on).
    void leaveByClick(QWidget *target, const QPoint &global, const QMouseEvent *forward);
    bool showsPoint(const QPoint &global) const;
    QWidget *widgetUnder(const QPoint &global) const;
    void notifyOwner();
    bool noneRowShown() const { return m_setup.allowNone && !m_setup.noneText.isEmpty(); }

    QPointer<TMHDropDownList> m_owner;
    Setup m_setup;
    DropItem m_none;
    int m_replaced = -1; // the item with key 0 that the none row stands for
    QString m_noneValue; // page value of the none row
    std::vector<Tab> m_tabs;
    int m_page = 0;
    DropListModel *m_model;
    int m_picked = -1;
    QStringList m_tickedKeys, m_tickedNames;
    QString m_initialSearch;
    bool m_codeShown = false;
    int m_rowHeight = 18;
    int m_nameWidth = 0, m_codeWidth = 0;
    DropPlacement m_place;
    Outcome m_outcome = Outcome::None;
    int m_code = 0;
    bool m_closing = false;
    bool m_shown = false;
};

// The page tabs at the left of the list.
class DropPageStrip : public QWidget {
    Q_OBJECT
public:
    explicit DropPageStrip(QWidget *parent = nullptr);
    void setTabs(const QStringList &captions, const QList<std::optional<QColor>> &colors);
    void setCurrent(int tab);
    int current() const { return m_current; }
    int preferredWidth() const;
    static constexpr int kTabHeight = 24;

signals:
    void tabClicked(int tab);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QStringList m_captions;
    QList<std::optional<QColor>> m_colors;
    int m_current = 0;
};
