#pragma once
#include <QPlainTextEdit>

// The multi-line text field of every window. Every memo, note and letter
// field is one of these; no window makes a bare QPlainTextEdit or QTextEdit.
//
// A paste that brings no data (an empty clipboard after a reboot, a middle
// click with nothing selected, a drop with no formats) is ignored: Qt's own
// text control crashes on it. A paste of text works as usual.
//
// Tab and Shift+Tab move to the next and the previous field, as in every
// other field; Enter starts a new line (in an Enter order, Ctrl+Enter).
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
