#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <QPointer>
#include <functional>

class DataSet;
class DateEdit;
class EnterNavigator;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QVBoxLayout;

// The text of an entry field (line edit, combo, check box as "1"/"0", memo).
QString fieldText(const QWidget *w);
void setFieldText(QWidget *w, const QString &text);

// The keys of a modal work dialog: Escape closes none of them (退出, its
// shortcut and the close box do; a stray Escape must not throw away what was
// typed), Enter on a focused button presses it, and Enter anywhere else is
// left to the fields' own order, never to a default button. A dialog whose
// leaving asks first may give Escape that question (onEscape) instead.
void installDialogKeys(QDialog *dialog, std::function<void()> onEscape = {});

// A field and the column it shows and saves.
struct FieldBinding {
    QWidget *widget;
    QString column;
};
// Each field from the current row, trimmed.
void fillFields(const QList<FieldBinding> &bindings, const DataSet &ds);
// Each field's trimmed text into the row being edited or inserted.
void writeFields(const QList<FieldBinding> &bindings, DataSet &ds);

// The frame of the modal entry dialogs: a mode ("新增" or "修改"), labelled
// fields on a grid, Enter to the next field, commands on a tool bar or a
// button row, refusals that focus the field, and log rows under the dialog's
// caption. Saving is the dialog's own: through the caller's data set or its own.
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit EntryDialog(const QString &caption, QWidget *parent = nullptr);
    ~EntryDialog() override;

    QGridLayout *form;
    // Where a dialog puts its own parts under the fields (pages, a grid):
    // they scroll with the fields where the screen is too small.
    QVBoxLayout *bodyLayout() const { return m_body; }

    // A label and its field at (row, column pair); span counts column pairs.
    QLineEdit *addLine(const QString &name, const QString &label, int row, int col, int span = 1);
    QLineEdit *addPassword(const QString &name, const QString &label, int row, int col);
    // A read-only field whose button runs pick().
    QLineEdit *addPickLine(const QString &name, const QString &label, int row, int col, std::function<void()> pick,
                           int span = 1);
    QComboBox *addChoice(const QString &name, const QString &label, int row, int col, bool editable = false);
    DateEdit *addDate(const QString &name, const QString &label, int row, int col);
    QCheckBox *addCheck(const QString &name, const QString &caption, int row, int col);
    void place(QWidget *field, const QString &label, int row, int col, int span = 1);
    QLabel *labelOf(QWidget *field) const;

    // Commands: a tool bar at the top or buttons at the bottom.
    QAction *addTool(const QString &name, const QString &caption, std::function<void()> run);
    QPushButton *addButton(const QString &name, const QString &caption, std::function<void()> run);

    // Enter moves along the order; from the last field to `after` (the first
    // field again when after is null and wrap is set).
    void setEnterOrder(const QList<QWidget *> &order, QWidget *after = nullptr, bool wrap = true);

    // Shows the refusal, focuses the field and returns false.
    bool refuse(const QString &text, QWidget *focus, const QString &title = QStringLiteral("物流管理系统"));
    // A refusal found while a transaction is open: kept and returns false;
    // showRefusal() shows it once the transaction is over, so no lock is
    // held while the clerk reads it.
    bool refuseLater(const QString &text, QWidget *focus, const QString &title = QStringLiteral("物流管理系统"));
    // Shows the refusal kept by refuseLater(), if any; returns false.
    bool showRefusal();
    // Refuses, before any statement runs, an amount field whose text is no
    // amount, a date field that holds no whole date (checkTypedFields), and
    // text no database can store (a NUL, say, pasted in), naming the field
    // where it has a label.
    bool checkInputText(const QString &title = QStringLiteral("物流管理系统"));
    // A log row under this dialog's caption.
    void logAction(const QString &number, const QString &remark, const QString &verb);
    // Posts the edited row of a caller's list and its "修改" log row, in the
    // caller's transaction; a failure cancels the row's pending edit, so the
    // list shows what is stored and another try starts clean.
    void postChange(DataSet *row, const QString &number, const QString &remark);

    int showModal();

private:
    // A command's run, once per press: not again while it runs (a box it
    // shows lets further clicks through), and a double click is one press.
    std::function<void()> once(std::function<void()> run);
    void oneClickPerPress(QWidget *button);
    struct Refusal {
        QString text;
        QPointer<QWidget> focus;
        QString title;
    } m_refusal;
    QToolBar *m_tools = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QVBoxLayout *m_body = nullptr;
    EnterNavigator *m_nav = nullptr;
};
